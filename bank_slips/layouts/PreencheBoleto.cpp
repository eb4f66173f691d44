/*
 * Turns a title into a FolhaBoleto: the texts of a delivery receipt and of three copies, on one of
 * four forms. formularioDoTitulo() picks the form from the bank's code and preencheBoleto() passes
 * the title to that form's fill. A fill starts with textosComuns(), which checks the title and has
 * the bank's rules shape the shared texts, then takes the lines of linhasInstrucao() and fills the
 * bands through the small helpers. General values go in first and the exceptions of a bank or form
 * overwrite them, so the order of the assignments within a band matters. The bar code is read
 * through CodigoLido, which keeps it for the rest of the fill.
 */
#include "bank_slips/layouts/PreencheBoleto.h"

#include <optional>

namespace boletos {

using namespace cobranca;

namespace {

const QString kMascaraCPF = QStringLiteral("!000\\.000\\.000\\-00;0; ");
const QString kMascaraCNPJ = QStringLiteral("!00\\.000\\.000\\/0000\\-00;0; ");
const QString kMascaraCEP = QStringLiteral("00000-000;0; ");

// An invalid date prints as a blank field, not as an error.
QString data(const QDate& d) {
  return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}
QString valor(const money::Money& m) { return m.formatted(); }
// Zero and negative amounts give an empty text, so the box on the slip stays blank for filling in
// by hand.
QString valorSePositivo(const money::Money& m) { return m.cents() > 0 ? m.formatted() : QString(); }
QString moeda(const money::Money& m) { return QStringLiteral("R$ ") + m.formatted(); }

// The account is dereferenced untested here and in most helpers below: a title must have its
// ContaBancaria set before it comes to any fill.
QString codigoBanco(const TqzTitulo& t) { return t.Cedente.ContaBancaria->Banco.Codigo(); }
const QString& correspondente(const TqzTitulo& t) {
  return t.Cedente.ContaBancaria->BancoCorrespondente;
}

// The our number must be a number other than 0.
void confereNossoNumero(const TqzTitulo& t) {
  // Blanks around the number do not count, but the messages quote the number as the title holds
  // it.
  const QString nn = t.NossoNumero.trimmed();
  bool numero = !nn.isEmpty();
  bool zero = true;
  for (QChar c : nn) {
    if (!c.isDigit()) numero = false;
    if (c != u'0') zero = false;
  }
  // Two kinds of refusal: "" and "000" raise ErroCobranca, while a text with anything but digits,
  // such as "12A", raises ErroConversao. A caller that treats the two differently depends on this
  // split.
  if (nn.isEmpty() || (numero && zero))
    throw ErroCobranca(QStringLiteral("Nosso Número em branco ou Inválido (") + t.NossoNumero +
                       QStringLiteral(")!"));
  if (!numero)
    throw ErroConversao(QStringLiteral("Nosso Número em branco ou Inválido (") + t.NossoNumero +
                        QStringLiteral(")!"));
}

// What the fill's first steps give every band.
struct Textos {
  QString agenciaCodigo, nossoNumero, carteira, especie, usoBanco, cip;
  QString nomeBanco;
};

// Runs before anything of the form is filled, so a refused title leaves no half-made slip. The
// number is checked first, then the widths, and only then are the check digit and the bank's texts
// asked for.
Textos textosComuns(TqzTitulo& t, const QDate& hoje, bool semRegistro) {
  const QString codigo = codigoBanco(t);
  Textos x;
  // Bank 399 and the form without registration print the beneficiary's code alone; the others
  // print agency and code, as in "1234/56789".
  x.agenciaCodigo = codigo == u"399" || semRegistro
                        ? t.Cedente.CodigoCedente
                        : t.Cedente.ContaBancaria->CodigoAgencia + u'/' + t.Cedente.CodigoCedente;
  confereNossoNumero(t);
  // A field longer than the bank's rules take, in the bar code or in a printed text, would
  // print a wrong number.
  const QString largura = ConferirLarguras(t, hoje, true);
  // An empty answer means that the widths fit; otherwise the answer is itself the message of the
  // refusal.
  if (!largura.isEmpty()) throw ErroCobranca(largura);
  // The check digit is joined here when the account asks for it: number 12345 with digit 6 prints
  // as "12345-6". The form without registration leaves it out whatever the account says.
  x.nossoNumero = !semRegistro && t.Cedente.ContaBancaria->ImprimirDigitoBoleto == 1
                      ? t.NossoNumero + u'-' + t.DigitoNossoNumero(hoje)
                      : t.NossoNumero;
  x.carteira = t.Carteira;
  x.cip = t.Cedente.ContaBancaria->CIP;
  // especie and usoBanco are still empty at this point and nothing else in this function sets
  // them; the other three texts go in with the defaults chosen above.
  FormatarBoleto(t, hoje, x.agenciaCodigo, x.nossoNumero, x.carteira, x.especie, x.usoBanco);
  x.nomeBanco = t.Cedente.ContaBancaria->Banco.Nome();
  return x;
}

QStringList linhasPadrao(const TqzTitulo& t) {
  QStringList l;
  // The standard lines are opt-in: any value but 1 gives an empty list, and the slip then carries
  // just the title's own instructions.
  if (t.GeraObsevacaoPadraoVariaveis != 1) return l;
  if (t.DataProtesto.isValid()) l << QStringLiteral("Protestar em ") + data(t.DataProtesto);
  // An abatement with no date of its own holds until the due date, so this line names a limit
  // either way. The discount and the interest below drop the date part of the sentence instead.
  if (t.ValorAbatimento.cents() != 0)
    l << QStringLiteral("Conceder abatimento de ") + moeda(t.ValorAbatimento) +
             QStringLiteral(" para pagamento até ") +
             data(t.DataAbatimento.isValid() ? t.DataAbatimento : t.DataVencimento);
  if (t.ValorDesconto.cents() != 0)
    l << (t.DataDesconto.isValid()
              ? QStringLiteral("Conceder desconto de ") + moeda(t.ValorDesconto) +
                    QStringLiteral(" para pagamento até ") + data(t.DataDesconto)
              : QStringLiteral("Conceder desconto de ") + moeda(t.ValorDesconto));
  if (t.ValorMoraJuros.cents() != 0)
    l << (t.DataMoraJuros.isValid()
              ? QStringLiteral("Cobrar juros de ") + moeda(t.ValorMoraJuros) +
                    QStringLiteral(" por dia de atraso para pagamento a partir de ") +
                    data(t.DataMoraJuros)
              : QStringLiteral("Cobrar juros de ") + moeda(t.ValorMoraJuros) +
                    QStringLiteral(" por dia de atraso"));
  return l;
}

// The street, its number and complement; a part left blank adds no separator (an
// address whose street already holds the number prints no trailing comma).
QString ruaNumeroComplemento(const TqzEndereco& e) {
  QString s = e.Rua.trimmed();
  if (!e.Numero.trimmed().isEmpty()) s += QStringLiteral(", ") + e.Numero.trimmed();
  if (!e.Complemento.trimmed().isEmpty()) s += QStringLiteral("   ") + e.Complemento.trimmed();
  return s;
}

QString enderecoCedente(const TqzCedente& c) {
  const TqzEndereco& e = *c.Endereco;
  QString rua = e.Rua.trimmed();
  // As in ruaNumeroComplemento(), a blank number adds no comma. The separators after it are fixed,
  // so a blank district or city leaves its space in the line.
  if (!e.Numero.trimmed().isEmpty()) rua += QStringLiteral(", ") + e.Numero.trimmed();
  return rua + QStringLiteral(" - ") + e.CEP.texto() + u' ' + e.Bairro + u' ' + e.Cidade + u' ' +
         e.Estado.texto();
}

// The band's name area by the account's bank (the delivery band has its own column).
AreaBanco areaBanco(const QString& codigo, const QString& nome, bool entrega) {
  // One row per bank that has a logo. mantemRotulo keeps the bank's name beside the logo, as for
  // 399 and 356; logoNaEntrega says whether the delivery receipt shows the logo too. Banks 033 and
  // 004 are settled before the table, and a code found nowhere falls through to the plain name.
  struct Linha {
    const char* codigo;
    Logo logo;
    bool mantemRotulo;
    bool logoNaEntrega;
  };
  static const Linha tabela[] = {
      {"246", Logo::ABC, false, true},        {"212", Logo::Original, false, true},
      {"399", Logo::HSBC, true, true},        {"356", Logo::Real, true, true},
      {"748", Logo::Sicredi, false, true},    {"341", Logo::Itau, false, true},
      {"653", Logo::Voiter, false, true},     {"707", Logo::Daycoval, false, false},
      {"224", Logo::Fibra, false, false},     {"756", Logo::Sicoob, false, true},
      {"643", Logo::Pine, false, true},       {"329", Logo::QI, false, true},
      {"604", Logo::Industrial, false, true}, {"457", Logo::UY3, false, true},
  };
  AreaBanco a;
  a.txtNomeBanco = nome;
  // The receipt prints this bank's name at 15 points; the copies replace the name with the logo.
  if (codigo == u"033") {
    if (entrega) {
      a.pontos = 15;
    } else {
      a.logo = Logo::Santander;
      a.txtNomeBanco.clear();
    }
    return a;
  }
  if (codigo == u"004") {
    a.pontos = 8;
    return a;
  }
  // The codes in the table are unique, so the first match ends the search and the order of the
  // rows does not matter.
  for (const Linha& l : tabela)
    if (codigo == QLatin1String(l.codigo)) {
      if (!entrega || l.logoNaEntrega) a.logo = l.logo;
      if (!l.mantemRotulo) a.txtNomeBanco.clear();
      return a;
    }
  return a;  // the name at 10 points
}

QString cabecalhoLocal(const QString& codigo, const QString& corresp, const QString& rotuloNome) {
  if (codigo == u"341")
    return QStringLiteral("Local de Pagamento (ATÉ O VENCIMENTO PAGUE PREFERENCIALMENTE NO ITAU)");
  if (codigo == u"399")
    return QStringLiteral("Local de Pagamento (Pagar preferencialmente em agência do HSBC)");
  if (codigo == u"409")
    return QStringLiteral("Local de Pagamento:   Até o vencimento pagável em qualquer Banco.");
  // Bank 237 gets the bare heading only together with correspondent 229 or 707; with any other
  // correspondent it takes the general sentence below.
  if (codigo == u"001" || codigo == u"329" ||
      (codigo == u"237" && (corresp == u"229" || corresp == u"707")))
    return QStringLiteral("Local de Pagamento");
  return QStringLiteral("Local de Pagamento (Pagável preferencialmente em qualquer Agência ") +
         rotuloNome + u')';
}

QString codigoDigito(const TqzTitulo& t) {
  const TqzBanco& b = t.Cedente.ContaBancaria->Banco;
  return b.Codigo() + u'-' + b.Digito();
}

// The bank code with its digit as the box beside the name prints it. The fixed texts take
// precedence over the digit the bank's rules give: bank 237 prints "237-2" for correspondent 229
// and "237-4" for 707, and just the remaining cases reach codigoDigito().
QString caixaCodigo(const TqzTitulo& t) {
  const QString codigo = codigoBanco(t);
  const QString& corresp = correspondente(t);
  if (codigo == u"237" && corresp == u"229") return QStringLiteral("237-2");
  if (codigo == u"237" && corresp == u"707") return QStringLiteral("237-4");
  if (codigo == u"748") return QStringLiteral("748-X");
  if (codigo == u"329") return QStringLiteral("329-8");
  return codigoDigito(t);
}

// The beneficiary's name by the correspondent bank (the delivery band knows only 707).
QString nomeCedente(const TqzTitulo& t, bool soDaycoval) {
  const QString nome = t.Cedente.Nome.toUpper();
  const QString& corresp = correspondente(t);
  if (corresp == u"707") return nome + QStringLiteral(" / BANCO DAYCOVAL S.A");
  // Correspondent 637 adds the beneficiary's document to the name, unless the document is empty,
  // which would leave a label with nothing after it. The receipts pass soDaycoval as true and so
  // skip this.
  if (!soDaycoval && corresp == u"637" && !t.Cedente.NumeroCPFCGC.isEmpty())
    return nome + QStringLiteral("      CNPJ: ") + t.Cedente.NumeroCPFCGC;
  return nome;
}

// Where the name, its heading and the address go on each copy. Without an address the name moves
// to the left margin and down, and the last number is 0: copy 1 goes from 61, 48, 63, 74 to 71, 8,
// 61, 0. Any number but 1 and 2 takes the places of copy 3.
PosicaoCedente posicao(int via, bool comEndereco) {
  switch (via) {
    case 1:
      return comEndereco ? PosicaoCedente{61, 48, 63, 74} : PosicaoCedente{71, 8, 61, 0};
    case 2:
      return comEndereco ? PosicaoCedente{59, 48, 61, 72} : PosicaoCedente{68, 8, 59, 0};
    default:
      return comEndereco ? PosicaoCedente{63, 48, 65, 76} : PosicaoCedente{72, 8, 61, 0};
  }
}

// Sets the texts and the position together, because the position depends on whether there is an
// address. Changing txtEnderecoCedente afterwards would leave the name in the wrong place.
void cedente(ViaBoleto& v, const QString& nome, const QString& endereco, int via) {
  v.txtNomeCedente = nome;
  v.txtEnderecoCedente = endereco;
  v.posicaoCedente = posicao(via, !endereco.isEmpty());
}

QString cabecalhoInstrucoes(const TqzTitulo& t) {
  return t.Cedente.ContaBancaria->BoletoResponsabilidade == u"S"
             ? QStringLiteral(
                   "Instruções (Todas as informações deste bloqueto são de exclusiva "
                   "responsabilidade do Sacador/Avalista.)")
             : QStringLiteral(
                   "Instruções (Todas as informações deste bloqueto são de exclusiva "
                   "responsabilidade do beneficiário.)");
}

// Fills the payer's block and, where there is one, the guarantor's. Both the payer's Endereco and
// the title's SacadoAvalista are dereferenced untested, so a title without a guarantor still needs
// the object, with an empty Nome.
void pagador(ViaBoleto& v, const TqzTitulo& t) {
  const TqzPessoa& s = t.Sacado;
  v.txtSacadoNome = s.Nome.toUpper();
  // The type of registration, not the length of the number, decides the mask. tiOutro prints the
  // number as it is, without a label.
  switch (s.TipoInscricao) {
    case tiPessoaFisica:
      v.txtSacadoCPFCGC = QStringLiteral("CPF: ") + FormatarMascara(kMascaraCPF, s.NumeroCPFCGC);
      break;
    case tiPessoaJuridica:
      v.txtSacadoCPFCGC = QStringLiteral("CNPJ: ") + FormatarMascara(kMascaraCNPJ, s.NumeroCPFCGC);
      break;
    case tiOutro:
      v.txtSacadoCPFCGC = s.NumeroCPFCGC;
      break;
  }
  const TqzEndereco& e = *s.Endereco;
  v.txtSacadoRuaNumeroComplemento = ruaNumeroComplemento(e).toUpper();
  v.txtSacadoCEPBairroCidadeEstado =
      (FormatarMascara(kMascaraCEP, e.CEP.texto()) + QStringLiteral("    ") + e.Bairro +
       QStringLiteral("    ") + e.Cidade + QStringLiteral("    ") + e.Estado.texto())
          .toUpper();
  const TqzPessoa& a = *t.SacadoAvalista;
  // An empty name leaves the guarantor's label and texts untouched, so no lone label is printed.
  if (!a.Nome.isEmpty()) {
    v.lblSacadoAvalista = QStringLiteral("Sacador / Avalista ");
    v.txtSacadoAvalistaNome = a.Nome.toUpper();
    v.txtSacadoAvalistaCPFCGC =
        QStringLiteral("CNPJ: ") + FormatarMascara(kMascaraCNPJ, a.NumeroCPFCGC);
  }
}

// The amounts shown when greater than zero.
void valores(ViaBoleto& v, const TqzTitulo& t) {
  v.txtValorDescontoAbatimento = valorSePositivo(t.DescontoAbatimento);
  v.txtValorCobrado = valorSePositivo(t.ValorCobrado);
  v.txtValorMoraMultaB = valorSePositivo(t.ValorOutrosCreditos);
}

// The fields the copies and the delivery band share, as every form fills them.
void camposBase(ViaBoleto& v, const TqzTitulo& t, const Textos& x, const QDate& hoje) {
  // A fill calls this before its own exceptions: it writes every field below without looking at
  // what is there, so an exception set earlier would be lost.
  v.txtDataVencimento = data(t.DataVencimento);
  v.txtAgenciaCodigoCedente = x.agenciaCodigo;
  v.txtDataDocumento = data(t.DataDocumento);
  v.txtNumeroDocumento = t.NumeroDocumento;
  v.txtEspecieDocumento = x.especie;
  v.txtAceite = t.AceiteDocumento == adSim ? QStringLiteral("S") : QStringLiteral("N");
  v.txtDataProcessamento = data(hoje);
  v.txtNossoNumero = x.nossoNumero;
  v.txtUsoBanco = x.usoBanco;
  v.txtCIP = x.cip;
  v.txtCarteira = x.carteira;
  v.txtEspecieMoeda = QStringLiteral("R$");
  v.txtValorDocumento = valor(t.ValorDocumento);
  v.lblOutrasDeducoes = QStringLiteral("(-) Outras Deduções");
  v.lblOutrosAcrescimos = QStringLiteral("(+) Outros Acréscimos");
  // The write-off code starts as our number, already in its printed form with any check digit; the
  // forms that do not show it clear it afterwards.
  v.txtCodigoBaixa = x.nossoNumero;
}

void localPagamento(ViaBoleto& v, const TqzTitulo& t, const QString& cabecalho, double pontos) {
  // The text is upper-cased here. A bank that prints it as typed must set txtLocalPagamento again
  // after this call, as the general form does for 409.
  v.lblLocalPagamento = cabecalho;
  v.txtLocalPagamento = t.LocalPagamento.toUpper();
  v.pontosLocalPagamento = pontos;
}

// The typeable line and the bar code, read once per fill.
struct CodigoLido {
  // Both are references, so this object must not outlive the fill that makes it.
  TqzTitulo& t;
  const QDate& hoje;
  std::optional<TqzCobCodBar> codigo;
  const TqzCobCodBar& operator()() {
    // The reading is put off until a band first needs it. The moment matters to bank 021, whose
    // key on the title is set by that reading; later calls return the stored result and leave the
    // title alone.
    if (!codigo) codigo = t.CodigoBarra(hoje);
    return *codigo;
  }
};

}  // namespace

Formulario formularioDoTitulo(const TqzTitulo& t) {
  const QString codigo = codigoBanco(t);
  // Tested first, since bank 399 has its own form only without registered collection; a registered
  // title of the same bank goes on to the general form.
  if (codigo == u"399" && t.CobrancaRegistrada == 0) return Formulario::TBoletoSemRegistro;
  if (codigo == u"104") return Formulario::TBoleto104;
  if (codigo == u"021") return Formulario::TBoleto021;
  return Formulario::TBoleto;
}

QStringList linhasInstrucao(Formulario f, const TqzTitulo& t) {
  QStringList l;
  const QString codigo = codigoBanco(t);
  // Bank 329 on the general form puts the title's own instructions before the standard lines; in
  // the other cases they come after. Just one of the two tests below can add them, so they are not
  // printed twice.
  const bool primeiroProprias = f == Formulario::TBoleto && codigo == u"329";
  if (primeiroProprias) l << t.Instrucoes;
  l << linhasPadrao(t);
  if (!primeiroProprias) l << t.Instrucoes;
  // Correspondent 320 closes the list with the beneficiary's identification. The form of bank 021
  // adds nothing, the one without registration adds two lines (name with CNPJ, address), and the
  // others put the notice of fiduciary assignment before those two.
  if (correspondente(t) == u"320") {
    const TqzCedente& c = t.Cedente;
    switch (f) {
      case Formulario::TBoleto021:
        break;
      case Formulario::TBoletoSemRegistro:
        l << c.RazaoSocial + QStringLiteral(" CNPJ: ") + c.NumeroCPFCGC << enderecoCedente(c);
        break;
      default:
        l << QStringLiteral("Titulo cedido fiduciariamente, não pagar diretamente a ") +
                 c.RazaoSocial
          << c.RazaoSocial + QStringLiteral(" CNPJ: ") + c.NumeroCPFCGC << enderecoCedente(c);
    }
  }
  return l;
}

// Fills the general form. It can also be called directly for a bank that has a form of its own, so
// it does not rely on formularioDoTitulo() having sorted those banks out.
FolhaBoleto PreencherBoleto(TqzTitulo& t, const QDate& hoje) {
  const Textos x = textosComuns(t, hoje, false);
  const QString codigo = codigoBanco(t);
  const QString& corresp = correspondente(t);
  const QStringList instrucoes = linhasInstrucao(Formulario::TBoleto, t);
  CodigoLido lido{t, hoje, {}};

  FolhaBoleto f;
  f.formulario = Formulario::TBoleto;
  f.titulo = QStringLiteral(" Cobrança - ") + t.NumeroDocumento + QStringLiteral("  ") +
             x.nomeBanco + QStringLiteral(" - Sacado: ") + t.Sacado.Nome;
  // Titles of 399 without registration normally go to their own form; they reach this one when the
  // caller names the form itself.
  const bool semRegistro399 = codigo == u"399" && t.CobrancaRegistrada == 0;
  const bool itauSemRegistro = codigo == u"341" && t.CobrancaRegistrada == 0;

  // Delivery receipt.
  ViaBoleto& e = f.entrega;
  // A band that is not printed keeps its default texts; whoever reads the form must look at
  // impressa first.
  e.impressa = t.ImprimeComprovanteEntrega == aSim;
  if (e.impressa) {
    e.banco = areaBanco(codigo, x.nomeBanco, true);
    e.lblLocalPagamento = cabecalhoLocal(codigo, corresp, e.banco.txtNomeBanco);
    // Bank 409 prints the place of payment in the title's own letter case, on the receipt and on
    // the copies.
    e.txtLocalPagamento = codigo == u"409" ? t.LocalPagamento : t.LocalPagamento.toUpper();
    e.txtCodigoBanco = caixaCodigo(t);
    e.txtDataVencimento = data(t.DataVencimento);
    e.txtNomeCedente = nomeCedente(t, true);
    e.txtAgenciaCodigoCedente = x.agenciaCodigo;
    e.txtNumeroDocumento = t.NumeroDocumento;
    e.txtDataProcessamento = data(hoje);
    e.txtNossoNumero = x.nossoNumero;
    e.txtEspecieMoeda = codigo == u"399" ? QStringLiteral("REAL") : QStringLiteral("R$");
    e.txtValorDocumento = valor(t.ValorDocumento);
    e.txtSacadoNome = t.Sacado.Nome.toUpper();
  }

  ViaBoleto* vias[] = {&f.via1, &f.via2, &f.via3};
  for (int n = 1; n <= 3; ++n) {
    ViaBoleto& v = *vias[n - 1];
    // Copies 1 and 3 are printed in every case; copy 2, the registration card, only when the title
    // asks for it.
    v.impressa = n != 2 || t.ImprimeFichaRegistro == tSim;
    if (!v.impressa) continue;
    v.banco = areaBanco(codigo, x.nomeBanco, false);
    localPagamento(v, t, cabecalhoLocal(codigo, corresp, v.banco.txtNomeBanco),
                   codigo == u"001" ? 7 : 8);
    // Undoes the upper-casing of localPagamento(), so it has to follow that call.
    if (codigo == u"409") v.txtLocalPagamento = t.LocalPagamento;
    v.txtCodigoBanco = caixaCodigo(t);
    camposBase(v, t, x, hoje);
    cedente(v, nomeCedente(t, false), t.Cedente.EnderecoCedente, n);
    v.lblInstrucoes = cabecalhoInstrucoes(t);
    v.txtInstrucoes = instrucoes;
    // This and the next line replace what camposBase() wrote; bank 399 has fixed texts for both.
    v.txtEspecieDocumento = codigo == u"399" ? QStringLiteral("PD") : x.especie;
    v.txtEspecieMoeda = codigo == u"399" ? QStringLiteral("REAL") : QStringLiteral("R$");
    // Without registration, bank 341 prints neither the portfolio nor the labels of deductions and
    // additions, and valores() is skipped so that no amount stands in a box without its label.
    if (itauSemRegistro) {
      v.txtCarteira.clear();
      v.lblOutrasDeducoes.clear();
      v.lblOutrosAcrescimos.clear();
    } else {
      // The test looks at the portfolio as FormatarBoleto() left it, not at the title's: "101" of
      // bank 033 is printed as "RCR".
      if (codigo == u"033" && x.carteira == u"101") v.txtCarteira = QStringLiteral("RCR");
      valores(v, t);
    }
    pagador(v, t);
    if (semRegistro399) v.txtCodigoBaixa.clear();
    if (n == 1) {
      // The receipt copy carries either the typeable line with the heading "Recibo Pagador" or the
      // plain payer's receipt mark, not both.
      if (t.Cedente.LinhaDigitavelRecibPagador == u"1") {
        v.txtLinhaDigitavel = lido().LinhaDigitavel();
        v.lblReciboPagador = QStringLiteral("Recibo Pagador");
      } else {
        v.lblReciboSacado = true;
      }
    }
    // Copy 3 is the one that is paid, so the bar code goes on it alone. The line and the bars come
    // from the same reading and cannot disagree.
    if (n == 3) {
      v.txtLinhaDigitavel = lido().LinhaDigitavel();
      v.codigoBarras = lido().Codigo;
    }
  }
  return f;
}

// Fills the form of bank 021. It differs from the general one in the fixed logo without a name, in
// the key label of the copies and in reading the bar code for copy 3 after the loop.
FolhaBoleto PreencherBoleto021(TqzTitulo& t, const QDate& hoje) {
  const Textos x = textosComuns(t, hoje, false);
  const QStringList instrucoes = linhasInstrucao(Formulario::TBoleto021, t);
  CodigoLido lido{t, hoje, {}};
  const QString copias = QStringLiteral(
      "Local de Pagamento (Pagável preferencialmente em qualquer agência até o vencimento)");

  FolhaBoleto f;
  f.formulario = Formulario::TBoleto021;
  f.titulo = QStringLiteral(" Cobrança - ") + t.NumeroDocumento + QStringLiteral("  ") +
             x.nomeBanco + QStringLiteral(" - Sacado: ") + t.Sacado.Nome;
  const AreaBanco area{Logo::Banestes, {}, 10};

  ViaBoleto& e = f.entrega;
  e.impressa = t.ImprimeComprovanteEntrega == aSim;
  if (e.impressa) {
    e.banco = area;
    localPagamento(e, t, QStringLiteral("Local de Pagamento"), 8);
    e.txtCodigoBanco = codigoDigito(t);
    camposBase(e, t, x, hoje);
    e.txtNomeCedente = t.Cedente.Nome.toUpper();
    e.txtSacadoNome = t.Sacado.Nome.toUpper();
  }

  ViaBoleto* vias[] = {&f.via1, &f.via2, &f.via3};
  for (int n = 1; n <= 3; ++n) {
    ViaBoleto& v = *vias[n - 1];
    v.impressa = n != 2 || t.ImprimeFichaRegistro == tSim;
    if (!v.impressa) continue;
    v.banco = area;
    localPagamento(v, t, copias, 8);
    v.txtCodigoBanco = codigoDigito(t);
    camposBase(v, t, x, hoje);
    // The correspondent's addition to the name appears on copy 2 alone. Copy 3 passes an empty
    // address, which makes cedente() choose the layout without one.
    if (n == 2)
      cedente(v, nomeCedente(t, false), t.Cedente.EnderecoCedente, n);
    else if (n == 1)
      cedente(v, t.Cedente.Nome.toUpper(), t.Cedente.EnderecoCedente, n);
    else
      cedente(v, t.Cedente.Nome.toUpper(), {}, 3);  // top 72, left 8, heading 61
    v.lblInstrucoes = cabecalhoInstrucoes(t);
    v.txtInstrucoes = instrucoes;
    valores(v, t);
    pagador(v, t);
    if (n == 1) {
      if (t.Cedente.LinhaDigitavelRecibPagador == u"1") {
        v.txtLinhaDigitavel = lido().LinhaDigitavel();
        v.lblReciboPagador = QStringLiteral("Recibo Pagador");
      } else {
        v.lblReciboSacado = true;
      }
    }
  }
  // The key labels read the title's key as it stands after the receipt's typeable line,
  // before the compensation copy reads the bar code.
  for (ViaBoleto* v : vias) v->txtChaveASBACE = QStringLiteral("CHAVE ASBACE: ") + t.ChaveASBACE;
  // Copy 3 is printed in every case, so this needs no test of impressa. If the receipt copy
  // already took the typeable line, this reuses that reading.
  f.via3.txtLinhaDigitavel = lido().LinhaDigitavel();
  f.via3.codigoBarras = lido().Codigo;
  return f;
}

// Fills the form of bank 104. The receipt copy has no typeable line here, so the bar code is first
// read at copy 3.
FolhaBoleto PreencherBoleto104(TqzTitulo& t, const QDate& hoje) {
  const Textos x = textosComuns(t, hoje, false);
  const QString codigo = codigoBanco(t);
  const QStringList instrucoes = linhasInstrucao(Formulario::TBoleto104, t);
  CodigoLido lido{t, hoje, {}};
  const bool sacador = t.Cedente.ContaBancaria->BoletoResponsabilidade == u"S";

  FolhaBoleto f;
  f.formulario = Formulario::TBoleto104;
  f.titulo = QStringLiteral(" Cobrança - ") + t.NumeroDocumento + QStringLiteral("  ") +
             x.nomeBanco + QStringLiteral(" - Sacado: ") + t.Sacado.Nome;
  // The form may be asked for by name for another bank; the area then shows that bank's name at 10
  // points along with the logo.
  const AreaBanco area =
      codigo == u"104" ? AreaBanco{Logo::Caixa, {}, 15} : AreaBanco{Logo::Caixa, x.nomeBanco, 10};

  ViaBoleto& e = f.entrega;
  e.impressa = t.ImprimeComprovanteEntrega == aSim;
  if (e.impressa) {
    e.banco = area;
    localPagamento(e, t, QStringLiteral("Local de Pagamento"), 8);
    e.txtCodigoBanco = codigoDigito(t);
    camposBase(e, t, x, hoje);
    e.txtNomeCedente = nomeCedente(t, true);
    e.txtSacadoNome = t.Sacado.Nome.toUpper();
  }

  ViaBoleto* vias[] = {&f.via1, &f.via2, &f.via3};
  for (int n = 1; n <= 3; ++n) {
    ViaBoleto& v = *vias[n - 1];
    v.impressa = n != 2 || t.ImprimeFichaRegistro == tSim;
    if (!v.impressa) continue;
    v.banco = area;
    localPagamento(v, t, QStringLiteral("Local de Pagamento"), 8);
    v.txtCodigoBanco = codigoDigito(t);
    camposBase(v, t, x, hoje);
    // camposBase() has just filled it; the copies of this form leave it blank while the delivery
    // receipt keeps it.
    v.txtCIP.clear();
    cedente(v, nomeCedente(t, false), t.Cedente.EnderecoCedente, n);
    // The copies differ in one full stop: copy 2 ends in "Avalista.)" and the others in
    // "Avalista)".
    v.lblInstrucoes =
        !sacador ? QStringLiteral("Instruções (Texto de Responsabilidade do Beneficiário)")
        : n == 2 ? QStringLiteral("Instruções (Texto de Responsabilidade do Sacador/Avalista.)")
                 : QStringLiteral("Instruções (Texto de Responsabilidade do Sacador/Avalista)");
    v.txtInstrucoes = instrucoes;
    v.lblOutrasDeducoes = QStringLiteral("(-) Outras Deduções/Abatimentos");
    valores(v, t);
    pagador(v, t);
    if (n == 1) v.lblReciboSacado = true;
    if (n == 3) {
      v.txtLinhaDigitavel = lido().LinhaDigitavel();
      // This form prints the typeable line in a second place, so the same text goes into both
      // fields.
      v.txtLinhaDigitavel4 = v.txtLinhaDigitavel;
      v.codigoBarras = lido().Codigo;
    }
  }
  return f;
}

// Fills the form without registered collection. Passing true to textosComuns() gives the
// beneficiary's code without the agency and our number without its check digit.
FolhaBoleto PreencherBoletoSemRegistro(TqzTitulo& t, const QDate& hoje) {
  const Textos x = textosComuns(t, hoje, true);
  const QStringList instrucoes = linhasInstrucao(Formulario::TBoletoSemRegistro, t);
  CodigoLido lido{t, hoje, {}};

  FolhaBoleto f;
  f.formulario = Formulario::TBoletoSemRegistro;
  f.titulo = QStringLiteral("Cobrança - ") + t.NumeroDocumento + QStringLiteral(" - ") +
             x.nomeBanco + QStringLiteral(" - Sacado: ") + t.Sacado.Nome;
  const AreaBanco area{Logo::HSBC, x.nomeBanco, 10};
  const QString cabecalho =
      QStringLiteral("Local de Pagamento (Pagar preferencialmente em agência do HSBC)");
  QString nome = t.Cedente.Nome.toUpper();
  // Not nomeCedente(): here each correspondent but 707 adds the document to the name, not just
  // 637, and the receipt uses the same name as the copies.
  if (correspondente(t) == u"707")
    nome += QStringLiteral(" / BANCO DAYCOVAL S.A");
  else if (!t.Cedente.NumeroCPFCGC.isEmpty())
    nome += QStringLiteral("      CNPJ: ") + t.Cedente.NumeroCPFCGC;

  ViaBoleto& e = f.entrega;
  e.impressa = t.ImprimeComprovanteEntrega == aSim;
  if (e.impressa) {
    e.banco = area;
    localPagamento(e, t, cabecalho, 8);
    e.txtCodigoBanco = codigoDigito(t);
    camposBase(e, t, x, hoje);
    // This and the next line correct what camposBase() wrote, so they must stay below it.
    e.txtDataProcessamento.clear();
    e.txtEspecieMoeda = QStringLiteral("REAL");
    e.txtNomeCedente = nome;
    e.txtSacadoNome = t.Sacado.Nome.toUpper();
  }

  ViaBoleto* vias[] = {&f.via1, &f.via2, &f.via3};
  for (int n = 1; n <= 3; ++n) {
    ViaBoleto& v = *vias[n - 1];
    v.impressa = n != 2 || t.ImprimeFichaRegistro == tSim;
    if (!v.impressa) continue;
    v.banco = area;
    localPagamento(v, t, cabecalho, 8);
    v.txtCodigoBanco = codigoDigito(t);
    camposBase(v, t, x, hoje);
    cedente(v, nome, {}, n);
    // The name over the two address lines, where the other forms print the address.
    v.posicaoCedente = posicao(n, true);
    v.txtParcela = t.Parcela;
    v.txtCedenteRuaNumeroComplementoBairro = t.Cedente.Endereco->Rua;
    v.txtCedenteCEPEstado = t.Cedente.Endereco->Complemento;
    v.lblInstrucoes = cabecalhoInstrucoes(t);
    v.txtInstrucoes = instrucoes;
    // The fields this form does not show are emptied after camposBase() filled them; above that
    // call these lines would have no effect.
    v.txtEspecieDocumento.clear();
    v.txtAceite.clear();
    v.txtDataProcessamento.clear();
    v.txtCIP.clear();
    v.txtEspecieMoeda = QStringLiteral("REAL");
    v.txtCodigoBaixa.clear();
    valores(v, t);
    pagador(v, t);
    if (n == 1) v.lblReciboSacado = true;
    if (n == 3) {
      v.txtLinhaDigitavel = lido().LinhaDigitavel();
      v.codigoBarras = lido().Codigo;
    }
  }
  return f;
}

// The switch names every form and has no default, so that a compiler warning can point here when a
// form is added. The general form is filled after the switch, which also gives each path a return
// value.
FolhaBoleto preencheBoleto(Formulario formulario, TqzTitulo& t, const QDate& hoje) {
  switch (formulario) {
    case Formulario::TBoleto021:
      return PreencherBoleto021(t, hoje);
    case Formulario::TBoleto104:
      return PreencherBoleto104(t, hoje);
    case Formulario::TBoletoSemRegistro:
      return PreencherBoletoSemRegistro(t, hoje);
    case Formulario::TBoleto:
      break;
  }
  return PreencherBoleto(t, hoje);
}

FolhaBoleto preencheBoleto(TqzTitulo& t, const QDate& hoje) {
  return preencheBoleto(formularioDoTitulo(t), t, hoje);
}

}  // namespace boletos
