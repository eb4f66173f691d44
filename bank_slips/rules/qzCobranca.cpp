/*
 * Turns a collection title into the numbers a slip carries: its 44-digit bar code, typeable line,
 * check digits and printed texts. CodigoBarra and DigitoNossoNumero find the bank's rules through
 * RegrasDoBanco, check the title with ConferirLarguras and only then call the rule; the rules in
 * turn build their fields with Formatar and the modulus routines defined here. TqzCobCodBar
 * derives the typeable line and the 2 of 5 elements from the finished code. The Assign methods
 * copy the model field by field, and the title list uses them to keep copies of its own.
 */
#include "bank_slips/rules/qzCobranca.h"

#include "bank_slips/rules/RegrasBanco.h"

#include <QLocale>

namespace cobranca {

namespace {

const QString MsgBancoIndisponivel = QStringLiteral("O banco %1 não está disponível");
const QString MsgNomeIndisponivel = QStringLiteral("O nome do banco %1 não está disponível");
const QString MsgBoletosIndisponiveis =
    QStringLiteral("Os boletos para o banco %1 não estão disponíveis");
const QString MsgDigitoIndisponivel =
    QStringLiteral("O cálculo do dígito do nosso número para o banco %1 não está disponível");
const QString MsgCodigoBarraIndisponivel =
    QStringLiteral("A geração de código de barras para títulos do banco %1 não está disponível");

// The check-digit routines read their characters through this, so bad text stops the calculation
// instead of entering the sum.
int Digito(QChar c) {
  if (c < u'0' || c > u'9') throw ErroConversao(QStringLiteral("\"%1\" não é um dígito").arg(c));
  return c.unicode() - u'0';
}

// Delphi's Trim: every character up to the blank goes at both ends.
QString Aparado(const QString& s) {
  qsizetype i = 0, j = s.size();
  while (i < j && s[i].unicode() <= 32) ++i;
  while (j > i && s[j - 1].unicode() <= 32) --j;
  return s.mid(i, j - i);
}

// Takes the Latin-1 code of a capital; lower case has to be raised before the call. One character
// always gives one, so the text keeps its length.
QChar LetraSemAcento(char16_t c) {
  if (c >= 192 && c <= 196) return u'A';
  if (c == 199) return u'C';
  if (c >= 200 && c <= 203) return u'E';
  if (c >= 204 && c <= 207) return u'I';
  if (c == 209) return u'N';
  if (c >= 210 && c <= 214) return u'O';
  if (c >= 217 && c <= 220) return u'U';
  return u' ';
}

// The bank's code as the lookup and the messages read it.
QString CodigoDoBanco(const TqzTitulo& t) {
  // The title is const, so reading an account that was never made gives the shared empty one and
  // creates nothing. An unset code comes out as 000.
  return Formatar(t.Cedente.ContaBancaria->Banco.Codigo(), 3);
}
// An account of bank 229 is written, and named, as 237.
QString CodigoEscrito(const QString& codigo) {
  // Apply this only after RegrasDoBanco has been asked: the lookup still needs 229 to reach that
  // bank's own rules.
  return codigo == QLatin1String("229") ? QStringLiteral("237") : codigo;
}

}  // namespace

// ---------------------------------------------------------------------------
// Helper routines

QString Formatar(const QString& texto, int largura, bool alinhadoEsquerda, QChar preenchimento) {
  const char16_t p = preenchimento.unicode();
  if (!((p >= u'0' && p <= u'9') || (p >= u'A' && p <= u'Z') || (p >= u'a' && p <= u'z')))
    preenchimento = u' ';
  if (largura < 0) largura = 0;
  // Upper case comes first because LetraSemAcento knows capitals only, and because it can lengthen
  // the text (ß becomes SS) before the width is measured.
  QString s = Aparado(texto.toUpper());
  for (QChar& c : s) {
    const char16_t u = c.unicode();
    if (u < 32 || u > 126 || u == u'?') c = LetraSemAcento(u);
  }
  const qsizetype falta = std::max<qsizetype>(0, largura - s.size());
  const QString enchimento(falta, preenchimento);
  // Only one side is ever cut: 12345 at width 3 gives 345 right-aligned and 123 left-aligned. When
  // the text is longer than the width the fill is empty.
  const QString r = alinhadoEsquerda ? s.left(largura) + enchimento : enchimento + s.right(largura);
  // The fill may be a lower-case letter, which the first conversion did not see.
  return r.toUpper();
}

QString FormatarMascara(const QString& mascara, const QString& valor) {
  // The mask: the edit part, then ";" and whether literals are kept in the value (they
  // never are here: the value holds the characters alone), then ";" and the blank.
  QString edicao = mascara;
  QChar branco = u' ';
  const QStringList partes = mascara.split(u';');
  if (partes.size() >= 3 && !partes[2].isEmpty()) branco = partes[2][0];
  if (partes.size() >= 2) {
    // The first ';' that is not escaped ends the edit part.
    qsizetype corte = -1;
    // The split above takes no notice of escapes, so the end of the edit part is searched for
    // again, stepping over each backslash and the character it protects.
    for (qsizetype i = 0; i < mascara.size(); ++i) {
      if (mascara[i] == u'\\') {
        ++i;
        continue;
      }
      if (mascara[i] == u';') {
        corte = i;
        break;
      }
    }
    if (corte >= 0) edicao = mascara.left(corte);
  }
  bool direita = false;
  struct Posicao {
    bool literal;
    QChar c;
  };
  std::vector<Posicao> posicoes;
  for (qsizetype i = 0; i < edicao.size(); ++i) {
    const QChar c = edicao[i];
    // The mark counts wherever it stands in the mask and takes no place in the result.
    if (c == u'!') {
      direita = true;
      continue;
    }
    if (c == u'>' || c == u'<') continue;
    if (c == u'\\' && i + 1 < edicao.size()) {
      posicoes.push_back({true, edicao[++i]});
      continue;
    }
    // These characters only open a place for one character of the value; whether it is a digit or
    // a letter is not checked.
    static const QString edicoes = QStringLiteral("09#LlAaCc");
    if (edicoes.contains(c))
      posicoes.push_back({false, c});
    else
      posicoes.push_back({true, c});
  }
  qsizetype vagas = 0;
  for (const auto& p : posicoes) vagas += p.literal ? 0 : 1;
  // Characters beyond the mask's places are dropped from the right.
  const QString v = valor.left(vagas);
  // With "!" the characters that are missing are the first ones.
  qsizetype faltam = vagas - v.size();
  qsizetype k = 0;
  QString r;
  for (const auto& p : posicoes) {
    if (p.literal) {
      r += p.c;
      continue;
    }
    // With the mask !##-## the value 123 gives a blank, then 1-23; without the mark the blank
    // comes last, after 12-3.
    if (direita && faltam > 0) {
      r += branco;
      --faltam;
      continue;
    }
    r += k < v.size() ? v[k++] : branco;
  }
  return r;
}

// Whatever stands before the first match is dropped, letters included. CodigoBarra relies on the
// empty result to recognize an our number that is blank or all zeros.
QString RemoverZerosEsquerda(const QString& texto) {
  for (qsizetype i = 0; i < texto.size(); ++i) {
    const QChar c = texto[i];
    if (c == u'-' || (c >= u'1' && c <= u'9')) return texto.mid(i);
  }
  return QString();
}

// For 275 the products are 10, 7 and 4; their digits sum to 1 + 7 + 4 = 12, so the digit is 8. An
// empty text gives 0.
QString Modulo10(const QString& digitos) {
  int soma = 0, peso = 2;
  for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
    const int p = Digito(digitos[i]) * peso;
    soma += p / 10 + p % 10;
    peso = peso == 2 ? 1 : 2;
  }
  const int d = 10 - soma % 10;
  return QString::number(d == 10 ? 0 : d);
}

namespace {
// The weight goes back to 2 after reaching `base`: with 9, the ninth digit from the right is
// weighed by 2 again.
int SomaModulo11(const QString& digitos, int base) {
  int soma = 0, peso = 2;
  for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
    soma += Digito(digitos[i]) * peso;
    peso = peso >= base ? 2 : peso + 1;
  }
  return soma;
}
}  // namespace

// For 237 the sum is 7x2 + 3x3 + 2x4 = 31, remainder 9, digit 2. With `resto` the result can be
// 10, two characters long, so a caller writing fixed widths has to handle it.
QString Modulo11(const QString& digitos, int base, bool resto) {
  const int r = SomaModulo11(digitos, base) % 11;
  if (resto) return QString::number(r);
  const int d = 11 - r;
  return QString::number(d >= 10 ? 0 : d);
}

QString Modulo11Base9(const QString& digitos) { return Modulo11(digitos, 9, false); }

// Here remainders 0 and 1 stay apart, where Modulo11 gives 0 for both; the other remainders give
// the same digit in both routines.
QString Modulo11Alternativo(const QString& digitos, int base, bool resto) {
  const int r = SomaModulo11(digitos, base) % 11;
  if (resto) return QString::number(r);
  if (r == 0) return QStringLiteral("1");
  if (r == 1) return QStringLiteral("0");
  return QString::number(11 - r);
}

QString Modulo10Pesos1973(const QString& digitos) {
  static const QString pesos = QStringLiteral("019731973197319731973");
  // A longer text would read past the end of the weights.
  if (digitos.size() > pesos.size())
    throw ErroCobranca(
        QStringLiteral("O cálculo do dígito com pesos 1973 aceita até 21 dígitos; recebeu %1.")
            .arg(digitos.size()));
  int soma = 0;
  // Weights are matched from the left, so leading zeros shift the result: callers must pass the
  // text at its full fixed width.
  for (qsizetype i = 0; i < digitos.size(); ++i) soma += Digito(digitos[i]) * Digito(pesos[i]);
  return QString::number(soma % 10);
}

QString FatorVencimento(const QDate& data) {
  static const QDate base(1997, 10, 7);
  static const QDate primeira(2000, 7, 3);  // day 1000, the first four-digit factor
  if (!data.isValid())
    throw ErroCobranca(QStringLiteral(
        "O título não tem data de vencimento: o código de barras precisa do fator de "
        "vencimento."));
  if (data < primeira)
    throw ErroCobranca(
        QStringLiteral("A data de vencimento %1 é anterior a 03/07/2000, o primeiro dia do "
                       "fator de vencimento do código de barras.")
            .arg(data.toString(QStringLiteral("dd/MM/yyyy"))));
  const qint64 dias = base.daysTo(data);
  // The factor stays between 1000 and 9999: 2025-02-21 is day 9999, and the next day, 10000, gives
  // 1000 + 9000 % 9000 = 1000. Dates 9000 days apart can therefore share a factor.
  const qint64 fator = dias <= 9999 ? dias : 1000 + (dias - 1000) % 9000;
  return QStringLiteral("%1").arg(fator, 4, 10, QLatin1Char('0'));
}

QString Intercalado2de5(const QString& digitos) {
  static const char* const padroes[10] = {"00110", "10001", "01001", "11000", "00101",
                                          "10100", "01100", "00011", "10010", "01010"};
  // This has to come before the table is indexed by digit. Unlike the check-digit routines, it
  // answers with a text and raises nothing.
  for (QChar c : digitos)
    if (c < u'0' || c > u'9') return QStringLiteral("Erro");
  // Digits are encoded in pairs, the first in the bars and the second in the spaces, so the count
  // must be even.
  const QString d = digitos.size() % 2 ? u'0' + digitos : digitos;
  QString r = QStringLiteral("0000");
  r.reserve(4 + d.size() * 5 + 3);
  for (qsizetype i = 0; i + 1 < d.size(); i += 2) {
    const char* barras = padroes[d[i].unicode() - u'0'];
    const char* espacos = padroes[d[i + 1].unicode() - u'0'];
    // For the pair 12, 10001 and 01001 interleave to 1001000011. The start has four elements and
    // each pair ten, which keeps bars at even positions.
    for (int k = 0; k < 5; ++k) {
      r += QLatin1Char(barras[k]);
      r += QLatin1Char(espacos[k]);
    }
  }
  return r + QStringLiteral("100");
}

// ---------------------------------------------------------------------------
// The model

void TqzBanco::setCodigo(const QString& valor) {
  // 1 becomes 001 and 1237 becomes 237; clearing 000 afterwards gives an unset bank a single form,
  // the empty code.
  QString c = Formatar(valor, 3, false, u'0');
  if (c == QLatin1String("000")) c.clear();
  if (c != fCodigo) fCodigo = c;
}

QString TqzBanco::Digito() const { return fCodigo.isEmpty() ? QString() : Modulo11Base9(fCodigo); }

QString TqzBanco::Nome() const {
  const QString codigo = Formatar(fCodigo, 3);
  const TqzRegrasBanco* r = RegrasDoBanco(codigo);
  if (!r) throw ErroCobranca(MsgBancoIndisponivel.arg(codigo));
  if (!r->GetNomeBanco) throw ErroCobranca(MsgNomeIndisponivel.arg(codigo));
  return r->GetNomeBanco();
}

void TqzContaBancaria::Assign(const TqzContaBancaria& o) {
  Banco.Assign(o.Banco);
  CodigoAgencia = o.CodigoAgencia;
  DigitoAgencia = o.DigitoAgencia;
  PostoAgencia = o.PostoAgencia;
  NumeroConta = o.NumeroConta;
  DigitoConta = o.DigitoConta;
  NomeCliente = o.NomeCliente;
  TipoConta = o.TipoConta;
  UsoBanco = o.UsoBanco;
  TipoContrato = o.TipoContrato;
  NumeroContrato = o.NumeroContrato;
  DigitoContrato = o.DigitoContrato;
}

void TqzPessoa::Assign(const TqzPessoa& o) {
  TipoInscricao = o.TipoInscricao;
  NumeroCPFCGC = o.NumeroCPFCGC;
  Nome = o.Nome;
  EnderecoCedente = o.EnderecoCedente;
  RazaoSocial = o.RazaoSocial;
  // The address and account go through TParte::Assign, which makes nothing while both sides are
  // still unmade.
  Endereco.Assign(o.Endereco);
  ContaBancaria.Assign(o.ContaBancaria);
}

void TqzCedente::Assign(const TqzCedente& o) {
  // The base class copies the common fields. Assign is not virtual: called through a TqzPessoa
  // reference it would leave the beneficiary's own fields behind.
  TqzPessoa::Assign(o);
  CodigoConvenio = o.CodigoConvenio;
  CodigoCedente = o.CodigoCedente;
  DigitoCodigoCedente = o.DigitoCodigoCedente;
  LinhaDigitavelRecibPagador = o.LinhaDigitavelRecibPagador;
  Cedente7posicoes = o.Cedente7posicoes;
}

TqzTitulo::TqzTitulo()
    : LocalPagamento(QStringLiteral("PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO")) {}

// A field added to the title must be added here as well, or TqzTituloList::Add will lose it
// without notice.
void TqzTitulo::Assign(const TqzTitulo& o) {
  OcorrenciaOriginal = o.OcorrenciaOriginal;
  TipoOcorrencia = o.TipoOcorrencia;
  MotivoRejeicaoComando = o.MotivoRejeicaoComando;
  Cedente.Assign(o.Cedente);
  Sacado.Assign(o.Sacado);
  SacadoAvalista.Assign(o.SacadoAvalista);
  LocalPagamento = o.LocalPagamento;
  SeuNumero = o.SeuNumero;
  NossoNumero = o.NossoNumero;
  NumeroDocumento = o.NumeroDocumento;
  Carteira = o.Carteira;
  AceiteDocumento = o.AceiteDocumento;
  ImprimeComprovanteEntrega = o.ImprimeComprovanteEntrega;
  ImprimeFichaRegistro = o.ImprimeFichaRegistro;
  EspecieDocumento = o.EspecieDocumento;
  DataProcessamento = o.DataProcessamento;
  DataDocumento = o.DataDocumento;
  DataVencimento = o.DataVencimento;
  DataOcorrencia = o.DataOcorrencia;
  DataCredito = o.DataCredito;
  DataAbatimento = o.DataAbatimento;
  DataDesconto = o.DataDesconto;
  DataMoraJuros = o.DataMoraJuros;
  DataProtesto = o.DataProtesto;
  DataBaixa = o.DataBaixa;
  ValorDocumento = o.ValorDocumento;
  DescontoAbatimento = o.DescontoAbatimento;
  ValorCobrado = o.ValorCobrado;
  ValorDespesaCobranca = o.ValorDespesaCobranca;
  ValorAbatimento = o.ValorAbatimento;
  ValorDesconto = o.ValorDesconto;
  ValorMoraJuros = o.ValorMoraJuros;
  ValorIOF = o.ValorIOF;
  ValorOutrasDespesas = o.ValorOutrasDespesas;
  ValorOutrosCreditos = o.ValorOutrosCreditos;
  Instrucoes = o.Instrucoes;
  EmissaoBoleto = o.EmissaoBoleto;
  Parcela = o.Parcela;
  TipoIdentificadorBoleto = o.TipoIdentificadorBoleto;
  CobrancaRegistrada = o.CobrancaRegistrada;
  GeraObsevacaoPadraoVariaveis = o.GeraObsevacaoPadraoVariaveis;
}

TqzCobCodBar TqzTitulo::CodigoBarra(const QDate& hoje) {
  const QString banco = CodigoDoBanco(*this);
  const TqzRegrasBanco* r = RegrasDoBanco(banco);
  const QString escrito = CodigoEscrito(banco);
  if (!r) throw ErroCobranca(MsgBoletosIndisponiveis.arg(escrito));
  if (!r->GetCampoLivreCodigoBarra) throw ErroCobranca(MsgCodigoBarraIndisponivel.arg(escrito));

  // What the rules would turn into a wrong number is refused here, before any of it is
  // written into the code.
  if (RemoverZerosEsquerda(Aparado(NossoNumero)).isEmpty())
    throw ErroCobranca(QStringLiteral("O título não tem nosso número."));
  // Raises its own message for a missing or too early due date, before any field of the bank is
  // looked at.
  const QString fator = FatorVencimento(DataVencimento);
  const qint64 centavos = ValorDocumento.cents();
  if (centavos < 0)
    throw ErroCobranca(
        QStringLiteral("O valor do título (%1) é negativo.").arg(ValorDocumento.formatted()));
  // The value has ten digits in the code; one more would push the free field out of place.
  if (centavos > Q_INT64_C(9999999999))
    throw ErroCobranca(
        QStringLiteral("O valor do título (%1) passa de 99.999.999,99, o maior que o código "
                       "de barras comporta.")
            .arg(ValorDocumento.formatted()));
  if (const QString m = ConferirLarguras(*this, hoje); !m.isEmpty()) throw ErroCobranca(m);

  const QString livre = r->GetCampoLivreCodigoBarra(*this, hoje);
  // Letters pass through Formatar, so a field can have the right length and still not be numeric.
  const bool soDigitos =
      std::all_of(livre.begin(), livre.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
  if (livre.size() != 25 || !soDigitos)
    throw ErroCobranca(QStringLiteral("O campo livre do código de barras do banco %1 deveria ter "
                                      "25 dígitos e saiu \"%2\": confira os dados do título.")
                           .arg(escrito, livre));

  // 3 + 1 + 4 + 10 + 25 = 43 digits, all but the general one; 1.234,56 is written 0000123456.
  const QString s43 =
      escrito + u'9' + fator + QStringLiteral("%1").arg(centavos, 10, 10, QLatin1Char('0')) + livre;
  ChaveASBACE = banco == QLatin1String("021") ? livre : QString();
  QString dv = Modulo11(s43, 9, false);
  // The general digit is never 0: where Modulo11 gives 0, the code carries 1.
  if (dv == QLatin1String("0")) dv = QStringLiteral("1");
  // The digit is computed without itself and then inserted in fifth place, after the bank and the
  // 9.
  return TqzCobCodBar(s43.left(4) + dv + s43.mid(4));
}

QString TqzTitulo::DigitoNossoNumero(const QDate& hoje) const {
  const QString banco = CodigoDoBanco(*this);
  const TqzRegrasBanco* r = RegrasDoBanco(banco);
  const QString escrito = CodigoEscrito(banco);
  if (!r) throw ErroCobranca(MsgBoletosIndisponiveis.arg(escrito));
  if (!r->CalcularDigitoNossoNumero) throw ErroCobranca(MsgDigitoIndisponivel.arg(escrito));
  // Checked first because the rule would cut a long number and return a valid-looking digit for
  // another one.
  if (const QString m = ConferirLarguras(*this, hoje); !m.isEmpty()) throw ErroCobranca(m);
  return r->CalcularDigitoNossoNumero(*this, hoje);
}

QString TqzTitulo::ModuloHsbc(const QString& Valor1, const QString& Valor2,
                              const QString& Valor3) const {
  const QLocale local(QLocale::Portuguese, QLocale::Brazil);
  double soma = 0;
  for (const QString& v : {Valor1, Valor2, Valor3}) {
    bool ok = false;
    // The Brazilian reading is tried first, so 1.234 counts as 1234; the point is taken as decimal
    // only when that reading fails.
    double x = local.toDouble(v.trimmed(), &ok);
    if (!ok) x = QLocale::c().toDouble(v.trimmed(), &ok);
    if (!ok) throw ErroConversao(QStringLiteral("\"%1\" não é um número válido").arg(v));
    soma += x;
  }
  // Fifteen significant digits hide the binary remainder of the sum: 0,1 and 0,2 give 0,3.
  return QString::number(soma, 'g', 15).replace(u'.', u',');
}

QString TqzCobCodBar::LinhaDigitavel() const {
  const QString& c = Codigo;
  if (c.size() != 44)
    throw ErroCobranca(
        QStringLiteral("O código de barras tem %1 caracteres, e não 44.").arg(c.size()));
  // The free field starts at index 19: its first five digits join the bank and currency, the other
  // twenty fill the next two groups, and each group gets its own Modulo10 digit.
  const QString c1 = c.mid(0, 4) + c.mid(19, 5);
  const QString c2 = c.mid(24, 10);
  const QString c3 = c.mid(34, 10);
  const QString f1 = c1 + Modulo10(c1);
  const QString f2 = c2 + Modulo10(c2);
  const QString f3 = c3 + Modulo10(c3);
  // The result is dropped; the call is made for the ErroConversao it raises, since these fifteen
  // characters pass through no other check here.
  Modulo10(c.mid(4, 15));  // the general digit, the factor and the value are digits too
  return f1.left(5) + u'.' + f1.mid(5) + u' ' + f2.left(5) + u'.' + f2.mid(5) + u' ' + f3.left(5) +
         u'.' + f3.mid(5) + u' ' + c.mid(4, 1) + u' ' + c.mid(5, 14);
}

QString TqzCobCodBar::Elementos() const { return Intercalado2de5(Codigo); }

// ---------------------------------------------------------------------------
// The title list

int TqzTituloList::Add(const TqzTitulo& ATitulo) {
  // The copy is a plain TqzTitulo even when the source is of a derived class, so FindInstanceOf
  // will not find that class in it.
  auto copia = std::make_unique<TqzTitulo>();
  copia->Assign(ATitulo);
  itens_.push_back(std::move(copia));
  return Count() - 1;
}

void TqzTituloList::Insert(int Index, std::unique_ptr<TqzTitulo> ATitulo) {
  // An index equal to Count is accepted and appends.
  if (Index < 0 || Index > Count()) throw std::out_of_range("TqzTituloList::Insert");
  itens_.insert(itens_.begin() + Index, std::move(ATitulo));
}

TqzTitulo& TqzTituloList::GetItem(int Index) const {
  // A slot holding a null pointer, which Insert and SetItem accept, is refused like an index
  // outside the list.
  if (Index < 0 || Index >= Count() || !itens_[size_t(Index)])
    throw std::out_of_range("TqzTituloList::GetItem");
  return *itens_[size_t(Index)];
}

void TqzTituloList::SetItem(int Index, std::unique_ptr<TqzTitulo> ATitulo) {
  if (Index < 0 || Index >= Count()) throw std::out_of_range("TqzTituloList::SetItem");
  // The old title is freed here, so references to it obtained from GetItem become invalid.
  itens_[size_t(Index)] = std::move(ATitulo);
}

int TqzTituloList::Remove(const TqzTitulo* ATitulo) {
  const int i = IndexOf(ATitulo);
  // The title is destroyed, leaving the caller's pointer dangling, and the indexes after it go
  // down by one.
  if (i >= 0) itens_.erase(itens_.begin() + i);
  return i;
}

int TqzTituloList::IndexOf(const TqzTitulo* ATitulo) const {
  for (int i = 0; i < Count(); ++i)
    if (itens_[size_t(i)].get() == ATitulo) return i;
  return -1;
}

// ---------------------------------------------------------------------------
// The bank operations the core calls

void FormatarBoleto(const TqzTitulo& ATitulo, const QDate& hoje, QString& AAgenciaCodigoCedente,
                    QString& ANossoNumero, QString& ACarteira, QString& AEspecieDocumento,
                    QString& AUsoBanco) {
  const TqzRegrasBanco* r = RegrasDoBanco(CodigoDoBanco(ATitulo));
  // The caller's five texts stay untouched here.
  if (!r || !r->FormatarBoleto) return;
  r->FormatarBoleto(ATitulo, hoje, AAgenciaCodigoCedente, ANossoNumero, ACarteira,
                    AEspecieDocumento, AUsoBanco);
}

QString ConferirLarguras(const TqzTitulo& ATitulo, const QDate& hoje, bool impressos) {
  const QString banco = CodigoDoBanco(ATitulo);
  const TqzRegrasBanco* r = RegrasDoBanco(banco);
  if (!r) return QString();
  std::vector<TLimiteCampo> limites;
  if (r->LimitesCampos) limites = r->LimitesCampos(ATitulo, hoje);
  if (impressos && r->LimitesImpressos) {
    std::vector<TLimiteCampo> mais = r->LimitesImpressos(ATitulo, hoje);
    // The printed limits go last, so a field too long for the rule itself is reported first.
    limites.insert(limites.end(), mais.begin(), mais.end());
  }
  for (const TLimiteCampo& l : limites) {
    // Blanks go before zeros are counted: 000123 has three digits, and a value of zeros alone has
    // none and fits any width.
    QString v = Aparado(l.valor);
    qsizetype i = 0;
    while (i < v.size() && v[i] == u'0') ++i;
    if (v.size() - i > l.largura) {
      QString nome = l.nome;
      // The rules name the field in lower case, and here it opens the sentence.
      if (!nome.isEmpty()) nome[0] = nome[0].toUpper();
      return QStringLiteral("%1 %2 tem mais de %3 dígitos, o máximo que o banco %4 aceita.")
          .arg(nome, v)
          .arg(l.largura)
          .arg(CodigoEscrito(banco));
    }
  }
  return QString();
}

}  // namespace cobranca
