// The bank-slip library: the collection title (one bank slip with everything printed on
// it), its beneficiary, payer, guarantor, address, bank account and bank; the title list
// and the remittance or return holder; the helper routines the bar code, the layouts and
// the bank rules share (text fitting, masks, check digits, the due factor); and the
// title's bar code (TqzCobCodBar) with its typeable line and interleaved 2 of 5 elements.
//
// The library reads no database and no configuration. Everything that differs from bank
// to bank lives in the bank rules (bank_slips/rules/RegrasBanco.h), found by the name
// "TqzBanco" + the three-digit code.
//
// Money is money::Money, a whole number of cents: every amount a slip prints, the bar
// code writes and a CNAB file carries is a whole number of cents, so four decimals would
// only be rounded away at each of those places.
// Dates are QDate; a null date is "not set".
#pragma once

#include "platform/money/Money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <typeinfo>
#include <vector>

namespace cobranca {

// ---------------------------------------------------------------------------
// Errors

// A slip that cannot be built: a bank without rules, an operation a bank does not offer,
// a title whose data would print a wrong number. The text is the user's message.
class ErroCobranca : public std::runtime_error {
 public:
  explicit ErroCobranca(const QString& mensagem)
      : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem) {}
  const QString& mensagem() const { return mensagem_; }

 private:
  QString mensagem_;
};

// A character that is not a digit where a check-digit routine reads digits.
class ErroConversao : public ErroCobranca {
 public:
  using ErroCobranca::ErroCobranca;
};

// ---------------------------------------------------------------------------
// Enumerations (the first member is 0)

enum TAceiteDocumento { adSim, adNao };
enum TImprimeComprovanteEntrega { aSim, aNao };
enum TImprimeFichaRegistro { tSim, tNao };
enum TEmissaoBoleto { ebBancoEmite, ebClienteEmite, ebBancoReemite, ebBancoNaoReemite };
enum TLayoutArquivo { laCNAB240, laCNAB400, laOutro };
enum TTipoMovimento { tmRemessa, tmRetorno, tmRemessaTeste, tmRetornoTeste, tmOutro };
enum TTipoInscricao { tiPessoaFisica, tiPessoaJuridica, tiOutro };

enum TEspecieDocumento {
  edAluguel,
  edApoliceSeguro,
  edCheque,
  edContrato,
  edContribuicaoConfederativa,
  edCosseguros,
  edDividaAtivaEstado,
  edDividaAtivaMunicipio,
  edDividaAtivaUniao,
  edDuplicataMercantil,
  edDuplicataMercantialIndicacao,  // sic: the name the stored settings know
  edDuplicataRural,
  edDuplicataServico,
  edDuplicataServicoIndicacao,
  edFatura,
  edLetraCambio,
  edMensalidadeEscolar,
  edNotaCreditoComercial,
  edNotaCreditoExportacao,
  edNotaCreditoIndustrial,
  edNotaCreditoRural,
  edNotaDebito,
  edNotaPromissoria,
  edNotaPromissoriaRural,
  edNotaSeguro,
  edOutros,
  edParcelaConsorcio,
  edRecibo,
  edTriplicataMercantil,
  edTriplicataServico,
  edWarrant,
};

// The first 14 are remittance commands, the rest return occurrences.
enum TTipoOcorrencia {
  toRemessaRegistrar,
  toRemessaBaixar,
  toRemessaDebitarEmConta,
  toRemessaConcederAbatimento,
  toRemessaCancelarAbatimento,
  toRemessaConcederDesconto,
  toRemessaCancelarDesconto,
  toRemessaAlterarVencimento,
  toRemessaProtestar,
  toRemessaCancelarInstrucaoProtesto,
  toRemessaDispensarJuros,
  toRemessaAlterarNomeEnderecoSacado,
  toRemessaAlterarNumeroControle,
  toRemessaOutrasOcorrencias,
  toRetornoRegistroConfirmado,
  toRetornoRegistroRecusado,
  toRetornoComandoRecusado,
  toRetornoLiquidado,
  toRetornoLiquidadoEmCartorio,
  toRetornoLiquidadoParcialmente,
  toRetornoLiquidadoSaldoRestante,
  toRetornoLiquidadoSemRegistro,
  toRetornoLiquidadoPorConta,
  toRetornoBaixaSolicitada,
  toRetornoBaixado,
  toRetornoBaixadoPorDevolucao,
  toRetornoBaixadoFrancoPagamento,
  toRetornoBaixaPorProtesto,
  toRetornoRecebimentoInstrucaoBaixar,
  toRetornoBaixaOuLiquidacaoEstornada,
  toRetornoTituloEmSer,
  toRetornoRecebimentoInstrucaoConcederAbatimento,
  toRetornoAbatimentoConcedido,
  toRetornoRecebimentoInstrucaoCancelarAbatimento,
  toRetornoAbatimentoCancelado,
  toRetornoRecebimentoInstrucaoConcederDesconto,
  toRetornoDescontoConcedido,
  toRetornoRecebimentoInstrucaoCancelarDesconto,
  toRetornoDescontoCancelado,
  toRetornoRecebimentoInstrucaoAlterarDados,
  toRetornoDadosAlterados,
  toRetornoRecebimentoInstrucaoAlterarVencimento,
  toRetornoVencimentoAlterado,
  toRetornoAlteracaoDadosNovaEntrada,
  toRetornoAlteracaoDadosBaixa,
  toRetornoRecebimentoInstrucaoProtestar,
  toRetornoProtestado,
  toRetornoRecebimentoInstrucaoSustarProtesto,
  toRetornoProtestoSustado,
  toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente,
  toRetornoDebitoEmConta,
  toRetornoRecebimentoInstrucaoAlterarNomeSacado,
  toRetornoNomeSacadoAlterado,
  toRetornoRecebimentoInstrucaoAlterarEnderecoSacado,
  toRetornoEnderecoSacadoAlterado,
  toRetornoEncaminhadoACartorio,
  toRetornoRetiradoDeCartorio,
  toRetornoRecebimentoInstrucaoDispensarJuros,
  toRetornoJurosDispensados,
  toRetornoManutencaoTituloVencido,
  toRetornoRecebimentoInstrucaoAlterarTipoCobranca,
  toRetornoTipoCobrancaAlterado,
  toRetornoDespesasProtesto,
  toRetornoDespesasSustacaoProtesto,
  toRetornoDebitoCustasAntecipadas,
  toRetornoCustasCartorioDistribuidor,
  toRetornoCustasEdital,
  toRetornoProtestoOuSustacaoEstornado,
  toRetornoDebitoTarifas,
  toRetornoAcertoDepositaria,
  toRetornoOutrasOcorrencias,
};

// ---------------------------------------------------------------------------
// Fixed-width texts: a longer value is cut to the width when it is assigned.

template <int Largura>
class TTextoFixo {
 public:
  TTextoFixo() = default;
  TTextoFixo(const QString& s) : valor_(s.left(Largura)) {}  // NOLINT: assigned from text
  TTextoFixo(const char* s) : TTextoFixo(QString::fromUtf8(s)) {}
  TTextoFixo& operator=(const QString& s) { return valor_ = s.left(Largura), *this; }
  operator const QString&() const { return valor_; }
  const QString& texto() const { return valor_; }
  friend bool operator==(const TTextoFixo& a, const TTextoFixo& b) = default;

 private:
  QString valor_;
};

using TEstado = TTextoFixo<2>;  // a state's abbreviation
using TCEP = TTextoFixo<8>;     // a postal code

// ---------------------------------------------------------------------------
// The model. Owned parts are members: created with their holder, freed with it, never
// replaced. The classes whose Assign leaves fields as they are cannot be copied, so that
// Assign stays the one way to copy them.
//
// The address and the bank account of a person, and the guarantor of a title, are large
// and most titles of a return never use them: they are made when first reached for
// writing (TParte), and until then read as a new one reads, all fields empty.

// How a part that holders share (TParte::Compartilhar) is copied for the one that writes
// it: every field. Only the parts that may be shared say how (a specialization with
// `de`); the others are never shared.
template <class T>
struct TCopiaParte {
  static constexpr bool compartilhavel = false;
};

// A part made on the first non-const access (->, *), owned by its holder from then on
// and freed with it. Before that a const access gives one empty part shared by all (the
// part as a new one stands), so reading never makes it. A reference taken through a
// const access keeps naming that shared part after a later write makes the holder's own.
//
// Holders may also share one part (Compartilhar: the titles of a return that name the
// same account): the first write through either gives the one written a copy of its own,
// so a shared part is never seen changing. A reference taken through a non-const access
// must not outlive a Compartilhar of that part.
template <class T>
class TParte {
 public:
  TParte() = default;
  TParte(const TParte&) = delete;
  TParte& operator=(const TParte&) = delete;

  T* operator->() { return &obter(); }
  const T* operator->() const { return &ler(); }
  T& operator*() { return obter(); }
  const T& operator*() const { return ler(); }
  // Whether the part was made (reached for writing once, or shared).
  bool feita() const { return p_ != nullptr; }

  // T::Assign from the source's part. While neither part was made both read as new
  // ones, which Assign leaves as they are: nothing is made then; nor while both share one.
  void Assign(const TParte& Source) {
    if (p_ == Source.p_) return;
    obter().Assign(Source.ler());
  }

  // This part becomes the source's, shared until either is written.
  void Compartilhar(const TParte& Source) requires TCopiaParte<T>::compartilhavel {
    p_ = Source.p_;
  }

 private:
  T& obter() {
    if (!p_) {
      p_ = std::make_shared<T>();
    } else if constexpr (TCopiaParte<T>::compartilhavel) {
      if (p_.use_count() > 1) p_ = std::shared_ptr<T>(TCopiaParte<T>::de(*p_));
    }
    return *p_;
  }
  const T& ler() const { return p_ ? *p_ : vazia(); }
  static const T& vazia() {
    static const T v;
    return v;
  }

  std::shared_ptr<T> p_;
};

class TqzEndereco {
 public:
  QString Rua;
  QString Numero;
  QString Complemento;
  QString Bairro;
  QString Cidade;
  QString EMail;
  TEstado Estado;
  TCEP CEP;

  void Assign(const TqzEndereco& Source) { *this = Source; }
};

class TqzBanco {
 public:
  // The code fitted to three digits, zero-filled on the left (its last three
  // characters); 000 and an empty value make the code empty.
  const QString& Codigo() const { return fCodigo; }
  void setCodigo(const QString& valor);

  // Modulo11Base9 of the code; empty while the code is empty.
  QString Digito() const;
  // The name the bank's rules give. Raises "O banco %s não está disponível" when no
  // rules are registered for the code and "O nome do banco %s não está disponível" when
  // the rules do not publish GetNomeBanco.
  QString Nome() const;

  void Assign(const TqzBanco& Source) { setCodigo(Source.fCodigo); }

 private:
  QString fCodigo;
};

class TqzContaBancaria {
 public:
  TqzContaBancaria() = default;
  TqzContaBancaria& operator=(const TqzContaBancaria&) = delete;

  TqzBanco Banco;
  QString CodigoAgencia;
  QString DigitoAgencia;
  QString PostoAgencia;
  QString NumeroConta;
  QString DigitoConta;
  QString BancoCorrespondente;  // three-digit code of a correspondent bank, empty when none
  QString CodigoAgenciaCorrespondente;
  QString DigitoAgenciaCorrespondente;
  QString NumeroContaCorrespondente;
  QString DigitoContaCorrespondente;
  QString CIP;
  QString NomeCliente;
  QString TipoConta;
  QString UsoBanco;
  QString TipoContrato;
  QString NumeroContrato;
  QString DigitoContrato;
  QString BoletoResponsabilidade;  // "S": the guarantor's wording of the instructions heading
  int ImprimirDigitoBoleto = 0;    // 1: our number printed with its check digit
  int NossoNumeroRegraPadrao = 0;  // read by the bank rules

  // Copies the bank and the agency, account and contract fields; leaves the five
  // correspondent-bank fields, CIP, BoletoResponsabilidade, ImprimirDigitoBoleto and
  // NossoNumeroRegraPadrao as they are.
  void Assign(const TqzContaBancaria& Source);

 private:
  // Every field: the copy a holder writing a shared account gets (TParte).
  TqzContaBancaria(const TqzContaBancaria&) = default;
  friend struct TCopiaParte<TqzContaBancaria>;
};

// The titles of a return that name one account share it.
template <>
struct TCopiaParte<TqzContaBancaria> {
  static constexpr bool compartilhavel = true;
  static TqzContaBancaria* de(const TqzContaBancaria& c) { return new TqzContaBancaria(c); }
};

class TqzPessoa {
 public:
  TqzPessoa() = default;
  virtual ~TqzPessoa() = default;
  TqzPessoa(const TqzPessoa&) = delete;
  TqzPessoa& operator=(const TqzPessoa&) = delete;

  TTipoInscricao TipoInscricao = tiPessoaFisica;
  QString NumeroCPFCGC;  // tax id digits
  QString Nome;
  QString RazaoSocial;
  TParte<TqzEndereco> Endereco;
  TParte<TqzContaBancaria> ContaBancaria;
  QString EnderecoCedente;  // one-line address printed under the beneficiary's name

  void Assign(const TqzPessoa& Source);
};

class TqzCedente : public TqzPessoa {
 public:
  QString CodigoConvenio;
  QString IdentificacaoEmpresa;
  QString CodigoEmpresaBanco;
  QString CodigoCedente;
  QString DigitoCodigoCedente;
  QString LinhaDigitavelRecibPagador;  // "1": the typeable line on the payer's receipt
  bool Cedente7posicoes = false;       // read by the bank rules

  // Everything of TqzPessoa, then CodigoConvenio, CodigoCedente, DigitoCodigoCedente,
  // LinhaDigitavelRecibPagador and Cedente7posicoes; leaves IdentificacaoEmpresa and
  // CodigoEmpresaBanco as they are.
  void Assign(const TqzCedente& Source);
};

// The 44-digit bar code of a slip.
class TqzCobCodBar {
 public:
  TqzCobCodBar() = default;
  explicit TqzCobCodBar(QString codigo) : Codigo(std::move(codigo)) {}

  QString Codigo;

  // The typeable line: "AAAAA.AAAAA BBBBB.BBBBBB CCCCC.CCCCCC D EEEEEEEEEEEEEE", 54
  // characters for a 44-digit code. Raises ErroConversao when Codigo holds a character
  // that is not a digit, ErroCobranca when it is not 44 characters long.
  QString LinhaDigitavel() const;
  // The interleaved 2 of 5 elements of Codigo (Intercalado2de5). The picture of the
  // symbol is drawn from them where pictures are drawn (the slip layouts): an element at
  // an even position is a bar, at an odd one a space; "0" is narrow (1 px), "1" wide
  // (3 px), 50 px high.
  QString Elementos() const;
};

class TqzTitulo {
 public:
  TqzTitulo();
  virtual ~TqzTitulo() = default;
  TqzTitulo(const TqzTitulo&) = delete;
  TqzTitulo& operator=(const TqzTitulo&) = delete;

  TTipoOcorrencia TipoOcorrencia = toRemessaRegistrar;
  QString OcorrenciaOriginal;
  QString MotivoRejeicaoComando;
  TqzCedente Cedente;
  TqzPessoa Sacado;
  QString LocalPagamento;
  QString SeuNumero;
  QString NossoNumero;  // without check digit
  QString NumeroDocumento;
  QString Carteira;
  TAceiteDocumento AceiteDocumento = adNao;
  TImprimeComprovanteEntrega ImprimeComprovanteEntrega = aNao;
  TImprimeFichaRegistro ImprimeFichaRegistro = tNao;
  TEspecieDocumento EspecieDocumento = edRecibo;
  QDate DataProcessamento;
  QDate DataDocumento;
  QDate DataVencimento;
  QDate DataOcorrencia;
  QDate DataCredito;
  QDate DataAbatimento;
  QDate DataDesconto;
  QDate DataMoraJuros;
  QDate DataProtesto;
  QDate DataBaixa;
  money::Money ValorDocumento;
  money::Money DescontoAbatimento;  // ValorDescontoAbatimento: shown on the slip
  money::Money ValorCobrado;
  money::Money ValorDespesaCobranca;
  money::Money ValorAbatimento;
  money::Money ValorDesconto;
  money::Money ValorMoraJuros;
  money::Money ValorIOF;
  money::Money ValorOutrasDespesas;
  money::Money ValorOutrosCreditos;
  QStringList Instrucoes;  // a copy of the lines assigned
  int TipoIdentificadorBoleto = 4;
  int CobrancaRegistrada = 1;  // 1 registered, 0 not registered
  QString Parcela;
  QString DataJuliana;
  QString ChaveASBACE;  // set by CodigoBarra
  TEmissaoBoleto EmissaoBoleto = ebClienteEmite;
  TParte<TqzPessoa> SacadoAvalista;  // empty Nome: none
  int GeraObsevacaoPadraoVariaveis = 0;

  // Copies every field but DataJuliana and ChaveASBACE.
  void Assign(const TqzTitulo& Source);

  // The 44-digit bar code: bank, 9, general check digit, due factor, value in cents and
  // the bank's free field. Sets ChaveASBACE: the free field for bank 021, empty for any
  // other (untouched when the call fails). `hoje` is today's date, which some rules read.
  // Raises ErroCobranca with the user's message when the bank has no rules or no bar
  // code, and when the title would give a wrong number: no our number, a value outside
  // 0 to 99 999 999,99, a due date unset or before 2000-07-03 (the first date the
  // four-digit factor reaches), a field longer than the bank's rule takes, a free field
  // that is not 25 digits.
  TqzCobCodBar CodigoBarra(const QDate& hoje);
  TqzCobCodBar CodigoBarra() { return CodigoBarra(QDate::currentDate()); }

  // The check digit of the our number by the bank's rules. Raises ErroCobranca when the
  // bank has no rules or no check digit, and when the our number is longer than the
  // bank's rule takes.
  QString DigitoNossoNumero(const QDate& hoje) const;
  QString DigitoNossoNumero() const { return DigitoNossoNumero(QDate::currentDate()); }

  // The sum of three numbers written as text ("1,5" or "1.5"), as text; raises
  // ErroConversao when one of them is not a number.
  QString ModuloHsbc(const QString& Valor1, const QString& Valor2, const QString& Valor3) const;
};

// A list that owns its titles.
class TqzTituloList {
 public:
  TqzTituloList() = default;
  TqzTituloList(const TqzTituloList&) = delete;
  TqzTituloList& operator=(const TqzTituloList&) = delete;

  int Count() const { return int(itens_.size()); }
  // Room for `n` titles in all, so that adding up to that many moves none.
  void Reserve(int n) { itens_.reserve(size_t(std::max(n, 0))); }
  // A new title, a copy of ATitulo (Assign), appended; its index. The caller keeps ATitulo.
  int Add(const TqzTitulo& ATitulo);
  // Inserts ATitulo itself; from then on the list owns it.
  void Insert(int Index, std::unique_ptr<TqzTitulo> ATitulo);
  // The title at Index; std::out_of_range outside the list.
  TqzTitulo& GetItem(int Index) const;
  TqzTitulo& operator[](int Index) const { return GetItem(Index); }
  // Puts ATitulo at Index and frees the title it replaces.
  void SetItem(int Index, std::unique_ptr<TqzTitulo> ATitulo);
  // Takes ATitulo out and frees it; its former index, -1 when it is not in the list.
  int Remove(const TqzTitulo* ATitulo);
  // The position of that very title, -1 when absent.
  int IndexOf(const TqzTitulo* ATitulo) const;
  // The first index from AStartAt on whose title is of class T itself (AExact) or of T
  // or a class derived from it; -1 when none, also when AStartAt is past the last one.
  template <class T>
  int FindInstanceOf(bool AExact, int AStartAt = 0) const {
    for (int i = std::max(AStartAt, 0); i < Count(); ++i) {
      const TqzTitulo* t = itens_[size_t(i)].get();
      if (AExact ? typeid(*t) == typeid(T) : dynamic_cast<const T*>(t) != nullptr) return i;
    }
    return -1;
  }
  void Clear() { itens_.clear(); }

 private:
  std::vector<std::unique_ptr<TqzTitulo>> itens_;
};

// A remittance or return file: its data and its titles.
class TqzCobranca {
 public:
  TqzCobranca() = default;
  TqzCobranca(const TqzCobranca&) = delete;
  TqzCobranca& operator=(const TqzCobranca&) = delete;

  QString NomeArquivo;
  int NumeroArquivo = 0;
  // The file's date and time (the time goes into CNAB240 file headers; a return gives
  // its date at midnight), as the wall clock shows them.
  QDateTime DataArquivo;
  TLayoutArquivo LayoutArquivo = laCNAB400;
  TTipoMovimento TipoMovimento = tmRetorno;
  TqzTituloList Titulos;
};

// ---------------------------------------------------------------------------
// Helper routines. The routines that read digits raise ErroConversao for a character
// that is not a digit.

// The text fitted to `largura`: upper-cased and trimmed, accented capitals folded to
// plain letters (other characters outside codes 32 to 126, and "?", become blanks), then
// the first `largura` characters followed by the fill (left-aligned) or the fill followed
// by the last `largura` characters (right-aligned). A fill that is not a digit or a
// letter becomes a blank.
QString Formatar(const QString& texto, int largura, bool alinhadoEsquerda = false,
                 QChar preenchimento = u'0');
// F(x, n) of the bank rules: right-aligned, zero-filled.
inline QString F(const QString& x, int n) { return Formatar(x, n, false, u'0'); }

// The value formatted by an edit mask ("!##\.###\.###\/####\-##;0; "): the value holds
// the characters alone, the mask inserts the literals; "!" puts missing characters on
// the left.
QString FormatarMascara(const QString& mascara, const QString& valor);

// The text from its first minus sign or digit 1 to 9 to its end; empty when there is none.
QString RemoverZerosEsquerda(const QString& texto);

// Modulus 10, weights 2, 1, 2 ... from the right, the digits of the products summed:
// 10 - sum mod 10, 0 when that is 10.
QString Modulo10(const QString& digitos);
// Modulus 11, weights 2 to `base` from the right: with `resto` the sum mod 11, otherwise
// 11 - r, 0 when that is 10 or 11.
QString Modulo11(const QString& digitos, int base = 9, bool resto = false);
QString Modulo11Base9(const QString& digitos);
// As Modulo11, but remainder 0 gives 1 and remainder 1 gives 0.
QString Modulo11Alternativo(const QString& digitos, int base = 9, bool resto = false);
// The i-th digit times the i-th digit of "019731973197319731973", summed, mod 10 (at most
// 21 digits).
QString Modulo10Pesos1973(const QString& digitos);

// The four-digit due factor: days from 1997-10-07, restarting at 1000 from 2025-02-22
// (day 10 000) on. Raises ErroCobranca for a date unset or before 2000-07-03.
QString FatorVencimento(const QDate& data);

// The interleaved 2 of 5 elements of a digit text ("0" narrow, "1" wide; start 0000,
// stop 100; a leading 0 when the count is odd); "Erro" when a character is not a digit.
QString Intercalado2de5(const QString& digitos);

// The bank-specific slip texts (the bank's FormatarBoleto). The five texts hold the
// caller's defaults; the bank rewrites those it prints otherwise. Nothing happens when
// the bank has no rules or no FormatarBoleto.
void FormatarBoleto(const TqzTitulo& ATitulo, const QDate& hoje, QString& AAgenciaCodigoCedente,
                    QString& ANossoNumero, QString& ACarteira, QString& AEspecieDocumento,
                    QString& AUsoBanco);

// The message that refuses a title whose fields are longer than its bank's rules take
// (they would keep only the rightmost digits and print a wrong slip); empty when every
// field fits or the bank has no rules. Leading zeros do not count. With `impressos` the
// fields the slip prints are checked too (the texts of its boxes), so that no slip shows a
// number other than the one stored.
QString ConferirLarguras(const TqzTitulo& ATitulo, const QDate& hoje, bool impressos = false);

}  // namespace cobranca
