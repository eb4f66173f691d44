/*
 * Turns one row of the slip query, plus a context of bank settings, into a filled title object and
 * the texts stored beside it. A row is first copied into a map by lower-case column name, and the
 * filling step then reads it through typed getters that turn a null into an empty or zero value. A
 * title comes from NovoTitulo with its starting values, PreencheTitulo overwrites them, and the
 * wallet, observation and fixed lines are worked out by the text rules it calls. Sections of the
 * filling depend on earlier ones: the bank code, the registration flag and the observation's flags
 * are read again further down. The typeable line is computed last, from the finished title.
 */
#include "receivables/rules/PreencheTitulo.h"

#include "frame/routines/Rotinas.h"

#include <QLocale>

namespace recebiveis {

namespace {

using namespace cobranca;

// FormatFloat with a mask of zeros: the number of the text, left-padded to `n` digits.
QString Zeros(const QString& texto, int n) {
  // Text that is not a whole number, such as "12-3" or an empty string, comes back only trimmed.
  // Leading zeros are dropped before padding, so "0000000000012" with n = 9 gives "000000012". A
  // number longer than n keeps all its digits, since rightJustified does not cut here.
  bool ok = false;
  const qlonglong v = texto.trimmed().toLongLong(&ok);
  if (!ok) return texto.trimmed();
  return QString::number(v).rightJustified(n, u'0');
}

// These nine characters are the ones Windows refuses in file names; each becomes a hyphen, so
// "123/4" gives "123-4" and the length stays the same.
QString TrocaEspeciais(QString s) {
  for (QChar c : {u'"', u'*', u'/', u':', u'<', u'>', u'?', u'\\', u'|'}) s.replace(c, u'-');
  return s;
}

}  // namespace

// Column names are lowered here and again in every getter, which makes lookups case-insensitive.
// If the query returns two columns with the same name, the later one replaces the earlier.
LinhaBoleto LinhaBoleto::deResultado(const data::Result& r, int linha) {
  LinhaBoleto l;
  for (int c = 0; c < r.columnCount(); ++c) {
    const QString nome = r.columnName(c).toLower();
    const bool nulo = r.isNull(linha, c);
    // A null column still gets its key, with an invalid QVariant, so nulo answers the same for a
    // null column and for one that is not in the query.
    l.v_.insert(nome, nulo ? QVariant() : r.value(linha, c));
    const data::FieldType tipo = r.columnType(c);
    // The server's own text of a number is kept next to its value because a double cannot hold
    // most decimal fractions exactly. decimal reads this text, so money never passes through a
    // binary rounding.
    if (!nulo && (tipo == data::FieldType::Float || tipo == data::FieldType::Integer ||
                  tipo == data::FieldType::LargeInt))
      l.numeros_.insert(nome, r.text(linha, c));
  }
  return l;
}

// Gives the value as a whole count of its smallest unit: "10.5" with casas = 2 is 1050, and
// "12.345" is 1235. dinheiro builds its Money from this count, so amounts should be read that way
// and not through numero. Text that cannot be read gives 0.
qint64 LinhaBoleto::decimal(const QString& nome, int casas) const {
  if (nulo(nome)) return 0;
  QString texto = numeros_.value(nome.toLower());
  if (texto.isEmpty()) {
    // A value the caller gave (define): read as numero reads it.
    const QVariant x = valor(nome);
    // Typed text may carry a decimal comma, which becomes a point. A double is written with the
    // fewest digits that read back as the same value, so 0.1 is taken as "0.1" and not as its long
    // binary expansion.
    texto = x.typeId() == QMetaType::QString
                ? x.toString().trimmed().replace(u',', u'.')
                : QString::number(x.toDouble(), 'g', QLocale::FloatingPointShortest);
  }
  return money::plainDecimalUnits(texto, casas, money::Rounding::HalfAwayFromZero).value_or(0);
}

// A misspelt column name also ends here as null, so the getters return empty or zero for it
// without any error.
bool LinhaBoleto::nulo(const QString& nome) const {
  const QVariant x = valor(nome);
  return !x.isValid() || x.isNull();
}

QString LinhaBoleto::texto(const QString& nome) const {
  if (nulo(nome)) return {};
  const QVariant x = valor(nome);
  // Fifteen significant digits hide binary noise and leave no trailing zeros: a code stored as the
  // double 7.0 reads "7". The decimal separator is a point whatever the locale.
  if (x.typeId() == QMetaType::Double) return QString::number(x.toDouble(), 'g', 15);
  return x.toString();
}

double LinhaBoleto::numero(const QString& nome) const {
  if (nulo(nome)) return 0;
  const QVariant x = valor(nome);
  // "12,5" is read as 12.5. Text that is still no number after the comma is replaced gives 0, the
  // same as a null.
  if (x.typeId() == QMetaType::QString)
    return x.toString().trimmed().replace(u',', u'.').toDouble();
  return x.toDouble();
}

QDate LinhaBoleto::data(const QString& nome) const {
  if (nulo(nome)) return {};
  const QVariant x = valor(nome);
  if (x.typeId() == QMetaType::QString) {
    const QString s = x.toString();
    // The Brazilian order is tried first and ISO second, so "05/03/2024" is 5 March and
    // "2024-03-05" is the same day. Text in neither form gives an invalid date, which callers must
    // test with isValid.
    QDate d = QDate::fromString(s, QStringLiteral("dd/MM/yyyy"));
    return d.isValid() ? d : QDate::fromString(s, Qt::ISODate);
  }
  return x.toDate();
}

// Some of these values last only until PreencheTitulo, which always sets the payment place,
// acceptance, slip identifier and registration flag from the row or its own defaults. Others
// survive when no rule touches them: the species stays edRecibo unless the row or a fixed
// instruction set names another.
std::unique_ptr<TqzTitulo> NovoTitulo() {
  auto t = std::make_unique<TqzTitulo>();
  t->TipoOcorrencia = toRemessaRegistrar;
  t->LocalPagamento = QStringLiteral("PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO");
  t->AceiteDocumento = adNao;
  t->ImprimeComprovanteEntrega = aNao;
  t->ImprimeFichaRegistro = tNao;
  t->EspecieDocumento = edRecibo;
  t->EmissaoBoleto = ebClienteEmite;
  t->TipoIdentificadorBoleto = 4;
  t->CobrancaRegistrada = 1;
  t->Cedente.Cedente7posicoes = false;
  t->Cedente.TipoInscricao = tiPessoaFisica;
  t->Sacado.TipoInscricao = tiPessoaFisica;
  t->SacadoAvalista->TipoInscricao = tiPessoaFisica;
  return t;
}

QHash<qlonglong, OrigemTitulo> LeOrigensTitulos(data::Session& s, const QList<qlonglong>& titulos) {
  QHash<qlonglong, OrigemTitulo> origens;
  // An empty list returns before the session is used.
  if (titulos.isEmpty()) return origens;
  QStringList ids;
  for (qlonglong t : titulos) ids << QString::number(t);
  // All the ids travel as one array literal, for example "{15,16}", in a single parameter, so the
  // statement text is the same for any number of titles. Invoice and order are picked separately,
  // each from the lowest relation id that joins to one, so they may come from different relation
  // rows. A title repeated in the list still yields one entry.
  const data::Result r = s.exec(
      QStringLiteral(
          "SELECT t.sequencial_titulo_receber,"
          "       (SELECT ns.nota_saida FROM zorva_fin.relacionamento_titulo_receber rt"
          "          JOIN zorva_mat.nota_saida ns ON ns.sequencial_nota_saida = "
          "rt.sequencial_nota_saida"
          "         WHERE rt.sequencial_titulo_receber = t.sequencial_titulo_receber"
          "         ORDER BY rt.id_relacionamento_titulo_receber LIMIT 1),"
          "       (SELECT p.numero_pedido FROM zorva_fin.relacionamento_titulo_receber rt"
          "          JOIN zorva_ven.pedido p ON p.sequencial_pedido = rt.sequencial_pedido"
          "         WHERE rt.sequencial_titulo_receber = t.sequencial_titulo_receber"
          "         ORDER BY rt.id_relacionamento_titulo_receber LIMIT 1),"
          "       t.codigo_cliente, t.codigo_representante"
          "  FROM zorva_fin.titulo_receber t WHERE t.sequencial_titulo_receber = ANY(CAST($1 AS "
          "numeric[]))"),
      {data::BoundValue{QStringLiteral("{") + ids.join(u',') + u'}', data::FieldType::String}});
  for (int i = 0; i < r.rowCount(); ++i)
    origens.insert(r.value(i, 0).toLongLong(),
                   {r.text(i, 1), r.text(i, 2), r.text(i, 3), r.text(i, 4)});
  return origens;
}

OrigemTitulo LeOrigemTitulo(data::Session& s, qlonglong titulo) {
  // A title that is not found gives an OrigemTitulo with four empty strings, which makes the
  // observation's placeholders vanish instead of failing.
  return LeOrigensTitulos(s, {titulo}).value(titulo);
}

// Needs the title's nested objects (bank account, addresses, guarantor) to exist, since they are
// dereferenced without a test. Several fields are assigned only under a condition, so values left
// from an earlier slip would remain in a reused title. If the bar code throws, `t` is already
// filled but no texts are returned.
TextosGuardados PreencheTitulo(TqzTitulo& t, const LinhaBoleto& l, const ContextoPreenchimento& c) {
  TextosGuardados g;
  // This stays the row's real bank all the way down. Only the title's account receives the
  // replaced code 237, so the rules for 107 and 741 must test `banco` and not conta.Banco.
  const int banco = c.codigoBanco;
  const QString& metodo = c.configuracao.metodoFaturamento;
  TqzContaBancaria& conta = *t.Cedente.ContaBancaria;

  // ---- the title object
  if (!l.nulo(QStringLiteral("local_pagamento")))
    t.LocalPagamento = l.texto(QStringLiteral("local_pagamento"));
  else
    t.LocalPagamento = banco == 341 ? QStringLiteral("APÓS O VENCIMENTO PAGUE SOMENTE NO ITAÚ")
                                    : l.texto(QStringLiteral("cidade"));
  t.Cedente.LinhaDigitavelRecibPagador = l.texto(QStringLiteral("linha_digitavel_recib_pagador"));
  t.DataVencimento = l.data(QStringLiteral("data_vencimento"));
  t.DataJuliana = l.texto(QStringLiteral("vencimento_juliano"));
  t.Parcela = l.texto(QStringLiteral("parcela"));
  // inteiro gives 0 for a null column, so here a null replaces the starting values 4 and 1 with 0.
  // The registration flag has to be set before the test for bank 399 below.
  t.TipoIdentificadorBoleto = l.inteiro(QStringLiteral("tipo_identificador_boleto"));
  t.CobrancaRegistrada = l.inteiro(QStringLiteral("cobranca_registrada"));
  conta.Banco.setCodigo(banco == 107 || banco == 741 ? QStringLiteral("237")
                                                     : QString::number(banco));
  t.Cedente.Nome = l.texto(QStringLiteral("nome_cedente"));
  // The registered beneficiary stands in when the row has no name. For bank 604 outside direct
  // printing the next rule replaces either name, even by an empty text.
  if (t.Cedente.Nome.isEmpty() && c.cedente) t.Cedente.Nome = c.cedente->cedente;
  const bool direta = c.impressaoDireta;
  if (banco == 604 && !direta) t.Cedente.Nome = l.texto(QStringLiteral("nome_beneficiario"));
  if (l.inteiro(QStringLiteral("imprime_endereco_cedente")) == 1)
    t.Cedente.EnderecoCedente = l.texto(QStringLiteral("endereco_cedente"));
  t.Cedente.IdentificacaoEmpresa = l.texto(QStringLiteral("identificacao_empresa_cobranca"));
  t.Cedente.CodigoEmpresaBanco = l.texto(QStringLiteral("codigo_empresa_banco"));
  const QString codigoCedente = l.texto(QStringLiteral("codigo_cedente"));
  // Exactly one branch sets code, digit and covenant together. Direct printing comes first so that
  // it wins over the bank rules.
  if (direta) {
    t.Cedente.CodigoCedente = Zeros(codigoCedente, 9);
    t.Cedente.DigitoCodigoCedente = l.texto(QStringLiteral("digito_cedente"));
    t.Cedente.CodigoConvenio = l.texto(QStringLiteral("codigo_empresa_banco"));
  } else if (banco == 707) {
    t.Cedente.CodigoCedente = Zeros(l.texto(QStringLiteral("codigo_cedente_daycoval")), 9);
    t.Cedente.DigitoCodigoCedente = l.texto(QStringLiteral("digito_cedente_daycoval"));
    t.Cedente.CodigoConvenio = l.texto(QStringLiteral("operacao_daycoval"));
  } else if (banco == 224) {
    t.Cedente.CodigoCedente = Zeros(codigoCedente, 9);
    t.Cedente.DigitoCodigoCedente = l.texto(QStringLiteral("digito_cedente"));
    // Bank 224 keeps the account's ordinary code and digit and takes only the covenant from the
    // Daycoval column, while 707 takes all three from there.
    t.Cedente.CodigoConvenio = l.texto(QStringLiteral("operacao_daycoval"));
  } else if (banco == 33 && codigoCedente.size() < 8) {
    // Codes of up to seven characters are padded to seven: "12345" becomes "0012345". A code of
    // eight or more for bank 33 falls to the last branch and its nine digits.
    t.Cedente.CodigoCedente = Zeros(codigoCedente, 7);
    t.Cedente.DigitoCodigoCedente = l.texto(QStringLiteral("digito_cedente"));
    t.Cedente.CodigoConvenio = l.texto(QStringLiteral("codigo_empresa_banco"));
  } else {
    t.Cedente.CodigoCedente = Zeros(codigoCedente, 9);
    t.Cedente.DigitoCodigoCedente = l.texto(QStringLiteral("digito_cedente"));
    t.Cedente.CodigoConvenio = l.texto(QStringLiteral("codigo_empresa_banco"));
  }
  // The length is that of the row's text, not of the padded code. For bank 104 "1234567" sets the
  // flag although CodigoCedente already holds "001234567".
  t.Cedente.Cedente7posicoes = !direta && banco == 104 && codigoCedente.size() == 7;
  conta.NumeroConta = l.texto(QStringLiteral("conta_corrente_default"));
  conta.DigitoConta = l.texto(QStringLiteral("digito_conta_corrente_default"));
  conta.TipoConta = l.texto(QStringLiteral("tipo_conta"));
  // Going through a number drops leading zeros, so a text "0320" still matches the comparisons
  // with "320" below. No correspondent gives an empty string, not "0".
  const QString correspondente = c.bancoCorrespondente.isNull()
                                     ? QString()
                                     : QString::number(c.bancoCorrespondente.toLongLong());
  conta.BancoCorrespondente = correspondente;
  conta.UsoBanco = l.texto(QStringLiteral("uso_banco_cobranca"));
  conta.ImprimirDigitoBoleto = l.inteiro(QStringLiteral("imprime_digito_verificador"));
  conta.CIP = l.texto(QStringLiteral("cip"));
  conta.NossoNumeroRegraPadrao = l.inteiro(QStringLiteral("nosso_numero_regra_padrao"));
  conta.BoletoResponsabilidade = l.nulo(QStringLiteral("boleto_responsabilidade"))
                                     ? QStringLiteral("B")
                                     : l.texto(QStringLiteral("boleto_responsabilidade"));
  // Any text other than exactly "S", null included, means no acceptance.
  t.AceiteDocumento =
      l.texto(QStringLiteral("aceite_cobranca")) == QLatin1String("S") ? adSim : adNao;
  // Must come after the branches above, because it replaces the covenant they have just set. It
  // applies to direct printing too.
  if (banco == 246 || banco == 643)
    t.Cedente.CodigoConvenio = l.texto(QStringLiteral("codigo_convenio_pagamento"));
  if (banco == 453) {
    // The contract is cut out of fixed positions, counted from 0. With "99990112345678" the type
    // is "01", the number "1234567" and the digit "8"; the first four characters are not used. A
    // shorter text gives short or empty parts.
    const QString id = l.texto(QStringLiteral("identificacao_empresa_cobranca"));
    conta.TipoContrato = id.mid(4, 2);
    conta.NumeroContrato = id.mid(6, 7);
    conta.DigitoContrato = id.mid(13, 1);
  }
  if (correspondente == QLatin1String("320") && c.cedente) {
    t.Cedente.RazaoSocial = c.cedente->cedente;
    t.Cedente.NumeroCPFCGC = SomenteNumeros15(c.cedente->cgc);
    t.Cedente.Endereco->Rua = c.cedente->endereco;
    t.Cedente.Endereco->CEP = c.cedente->cep;
    t.Cedente.Endereco->Bairro = c.cedente->bairro;
    t.Cedente.Endereco->Cidade = c.cedente->cidade;
    t.Cedente.Endereco->Estado = c.cedente->uf;
  }
  // Reads the account's bank code and the registration flag set earlier in this method. It runs
  // after the block for correspondent 320, so its street wins when both apply.
  if (conta.Banco.Codigo() == QLatin1String("399") && t.CobrancaRegistrada == 0) {
    t.Cedente.Endereco->Rua = l.texto(QStringLiteral("endereco_cedente"));
    t.Cedente.Endereco->Complemento = l.texto(QStringLiteral("complemento_cedente"));
  }
  const AgenciaBoleto& a = c.agencia;
  conta.CodigoAgencia = a.codigoAgenciaDefault;
  conta.DigitoAgencia = a.digitoAgenciaDefault;
  conta.CodigoAgenciaCorrespondente = a.codigoAgenciaCorrespondente;
  conta.DigitoAgenciaCorrespondente = a.digitoAgenciaCorrespondente;
  conta.NumeroContaCorrespondente = a.numeroContaCorrespondente;
  conta.DigitoContaCorrespondente = a.digitoContaCorrespondente;
  conta.PostoAgencia = a.postoAgencia;
  g.postoAgencia = a.postoAgencia;
  // The order of the six parts is fixed, and an empty part still keeps its place between the bars,
  // so a reader can split the text by position.
  g.dadosAgencia = QStringList{a.codigoAgenciaDefault,        a.digitoAgenciaDefault,
                               a.codigoAgenciaCorrespondente, a.digitoAgenciaCorrespondente,
                               a.numeroContaCorrespondente,   a.digitoContaCorrespondente}
                       .join(u'|');
  t.DataDocumento = l.data(QStringLiteral("data_emissao"));
  t.NumeroDocumento = TrocaEspeciais(l.texto(QStringLiteral("numero_titulo")));
  t.DataProcessamento = c.agora.date();
  t.NossoNumero = c.numeroBoletoTitulo;

  // ---- the wallet
  std::optional<QString> carteiraImpressao;
  if (!l.nulo(QStringLiteral("carteira_impressao")))
    carteiraImpressao = l.texto(QStringLiteral("carteira_impressao"));
  t.Carteira =
      CarteiraBoleto(carteiraImpressao, banco, l.inteiro(QStringLiteral("cobranca_registrada")),
                     l.inteiro(QStringLiteral("tipo_cobranca_carteira")),
                     l.texto(QStringLiteral("carteira")), metodo);

  // ---- values
  const money::Money valor = l.dinheiro(QStringLiteral("valor"));
  t.ValorDocumento = valor;
  const bool metodoAbatimento = metodo == QLatin1String("METODO_C") ||
                                metodo == QLatin1String("METODO_H") ||
                                metodo == QLatin1String("METODO_E");
  // With opcaoValor 2 the discount, rebate and daily interest keep the values the title came with.
  // InstrucoesMetodo then adds the two lines saying that the amount is already updated.
  if (c.opcaoValor != 2) {
    if (!metodoAbatimento) {
      t.DataDesconto = l.data(QStringLiteral("data_desconto"));
      t.ValorDesconto = l.dinheiro(QStringLiteral("valor_desconto"));
    } else {
      // For METODO_C, METODO_H and METODO_E the same discount column is booked as a rebate, and
      // only METODO_E also gives it a date.
      t.ValorAbatimento = l.dinheiro(QStringLiteral("valor_desconto"));
      if (metodo == QLatin1String("METODO_E"))
        t.DataAbatimento = l.data(QStringLiteral("data_desconto"));
    }
    // The daily interest: an amount, or (METODO_C) a percentage of the value.
    t.ValorMoraJuros =
        c.configuracao.calculoMora != QLatin1String("METODO_C")
            ? l.dinheiro(QStringLiteral("mora_diaria"))
            : money::percentOf(valor, money::Factor(l.decimal(QStringLiteral("mora_diaria"), 8)),
                               money::Rounding::HalfAwayFromZero);
  }

  // ---- the observation
  t.GeraObsevacaoPadraoVariaveis = 0;
  QStringList instrucoes;
  bool observacaoAdicionada = false;
  QString observacao;
  if (c.observacao.observacao) {
    // A blank line precedes the observation except for correspondent 320. It goes into the title's
    // instructions only, since the stored lines are split from the observation itself.
    if (correspondente != QLatin1String("320")) instrucoes << QStringLiteral("  ");
    t.GeraObsevacaoPadraoVariaveis = c.observacao.gerarObsPadraoVariaveis;
    DadosObservacao d;
    d.numeroNota = c.origem.notaSaida;
    d.numeroPedido = c.origem.numeroPedido;
    d.codigoCliente = c.origem.codigoCliente;
    d.codigoAgente = c.origem.codigoAgente;
    d.descontoAbatimento = l.numero(QStringLiteral("desconto_abatimento"));
    d.valorMulta = l.numero(QStringLiteral("valor_multa"));
    d.diasProtesto = l.inteiro(QStringLiteral("dias_protesto"));
    d.multa = l.numero(QStringLiteral("multa"));
    d.moraDiaria = l.numero(QStringLiteral("mora_diaria"));
    d.percentualMoraDiaria = l.numero(QStringLiteral("percentual_mora_diaria"));
    d.valorDesconto = l.numero(QStringLiteral("valor_desconto"));
    d.desconto = l.numero(QStringLiteral("desconto"));
    d.dataDesconto = l.data(QStringLiteral("data_desconto"));
    d.dataProtesto = l.data(QStringLiteral("data_protesto"));
    d.gerarObsPadraoVariaveis = c.observacao.gerarObsPadraoVariaveis;
    const ObservacaoExpandida e = ExpandeObservacao(*c.observacao.observacao, d, c.opcaoAbatimento);
    observacao = e.texto;
    // These flags say that the marker was in the text, even when its phrase came out empty. The
    // rebate rule and the fixed instructions read them further down, so the observation has to be
    // expanded first.
    g.valorAbatimento = e.valorAbatimento;
    g.diasProtesto = e.diasProtesto;
    instrucoes << observacao;
    observacaoAdicionada = true;
    g.observacaoBruta = *c.observacao.observacao;
  }

  // ---- species
  const QString especie = l.texto(QStringLiteral("especie_boleto")).trimmed();
  // Any other species text leaves the one already in the title.
  if (especie == QLatin1String("DM"))
    t.EspecieDocumento = edDuplicataMercantil;
  else if (especie == QLatin1String("DMI"))
    t.EspecieDocumento = edDuplicataMercantialIndicacao;

  // ---- fixed instruction sets and the updated-value lines
  EntradaInstrucoes e;
  e.metodoFaturamento = metodo;
  e.empresaLocal = l.inteiro(QStringLiteral("empresa_local"));
  e.banco = banco;
  e.bancoCorrespondente = correspondente;
  e.valor = valor.toDouble();
  e.multa = l.numero(QStringLiteral("multa"));
  e.opcaoValor = c.opcaoValor;
  e.observacaoAdicionada = observacaoAdicionada;
  e.observacaoDiasProtesto = g.diasProtesto;
  e.cgcCedente = c.cedente ? c.cedente->cgc : QString();
  e.clienteRepresentante = l.texto(QStringLiteral("codigo_cliente_representante"));
  e.notaSaida = l.texto(QStringLiteral("nota_saida"));
  e.impressaoDireta = direta;
  const InstrucoesFixas fixas = InstrucoesMetodo(e);
  // Comes after the row's species on purpose of precedence: a species named by the fixed set
  // replaces DM or DMI.
  if (fixas.especie) t.EspecieDocumento = *fixas.especie;
  instrucoes << fixas.linhas;
  t.Instrucoes = instrucoes;

  // ---- payer, rebate, guarantor, delivery receipt
  t.Sacado.Nome = l.texto(QStringLiteral("nome_cliente"));
  // Every value except "F", null included, makes the payer a company. A person's document is
  // copied as the row has it, while a company's goes through SomenteNumeros15.
  if (l.texto(QStringLiteral("tipo_inscricao")) == QLatin1String("F")) {
    t.Sacado.TipoInscricao = tiPessoaFisica;
    t.Sacado.NumeroCPFCGC = l.texto(QStringLiteral("cnpj_cliente"));
  } else {
    t.Sacado.TipoInscricao = tiPessoaJuridica;
    t.Sacado.NumeroCPFCGC = SomenteNumeros15(l.texto(QStringLiteral("cnpj_cliente")));
  }
  t.Sacado.Endereco->Rua = l.texto(QStringLiteral("endereco"));
  t.Sacado.Endereco->CEP = l.texto(QStringLiteral("cep"));
  t.Sacado.Endereco->Bairro = l.texto(QStringLiteral("bairro"));
  t.Sacado.Endereco->Cidade = l.texto(QStringLiteral("cidade"));
  t.Sacado.Endereco->Estado = l.texto(QStringLiteral("uf"));
  // The rebate is shown in its own field only when the parameter is 1 and the observation had no
  // rebate marker; otherwise it is zero, so the slip does not state it twice.
  if (c.parametros.descontoAbatimentoBoleto.toInt() != 1 || g.valorAbatimento)
    t.DescontoAbatimento = money::Money();
  else
    t.DescontoAbatimento = l.dinheiro(QStringLiteral("desconto_abatimento"));
  if (!c.bancoCorrespondente.isNull() ||
      l.inteiro(QStringLiteral("imprime_sacador_avalista")) == 1) {
    t.SacadoAvalista->Nome = l.texto(QStringLiteral("sacador_avalista"));
    t.SacadoAvalista->NumeroCPFCGC =
        SomenteNumeros15(l.texto(QStringLiteral("sacador_avalista_cnpj")));
  }
  // Without the finance parameter the starting aNao stays.
  if (c.parametros.temFinanceiro)
    t.ImprimeComprovanteEntrega = c.parametros.imprimeComprovanteEntrega.toInt() == 1 ? aSim : aNao;

  // ---- the texts stored
  g.linhaDigitavel = t.CodigoBarra(c.agora.date()).LinhaDigitavel();
  // Only the stored copy is cut to 70 characters; the title keeps the whole text.
  g.localPagamento = t.LocalPagamento.left(70);
  // When there is an observation, its sentences alone are stored and the fixed lines remain only
  // in the title. A missing or blank observation stores the first eight instructions instead.
  g.linhas = observacao.trimmed().isEmpty() ? LinhasInstrucoes(t.Instrucoes)
                                            : LinhasObservacao(observacao);
  return g;
}

}  // namespace recebiveis
