// Banco Rural: the contract's type, number and digit in digit and free field.
#include "bank_slips/rules/Bancos.h"

namespace cobranca {
using namespace bancos;

namespace {
// Supplies bank 453's rules. The contract text of 2 + 7 + 1 = 10 positions is shared by the digit
// and the free field, so both see the same contract; the slip prints account type and number
// instead, with the same digit after the our number.
QString Contrato(const TqzTitulo& t) {
  const TqzContaBancaria& c = Conta(t);
  return F(c.TipoContrato, 2) + F(c.NumeroContrato, 7) + F(c.DigitoContrato, 1);
}
QString Digito(const TqzTitulo& t) {
  // The helper's text is read as a number, and the digit is its complement to ten: 3 gives 7. Zero
  // is kept apart because 10 - 0 would give two characters. Text that is not a number also reads
  // as 0 in toInt.
  const int m = Modulo10Pesos1973(Ag(t) + Contrato(t) + F(t.NossoNumero, 7)).toInt();
  return QString::number(m == 0 ? 0 : 10 - m);
}
}  // namespace

const TqzRegrasBanco& RegrasBanco453() {
  static const TqzRegrasBanco regras = [] {
    TqzRegrasBanco r;
    r.Codigo = QStringLiteral("453");
    r.GetNomeBanco = [] { return QStringLiteral("BANCO RURAL"); };
    r.GetCampoLivreCodigoBarra = [](const TqzTitulo& t, const QDate&) {
      // A fixed zero and three positions of agency fill the usual four: 1 + 3 + 10 + 7 + 1 + 3 =
      // 25. LimitesCampos therefore allows an agency of three, though the slip's limit is four.
      return u'0' + F(Conta(t).CodigoAgencia, 3) + Contrato(t) + F(t.NossoNumero, 7) +
             F(Digito(t), 1) + QStringLiteral("000");
    };
    r.CalcularDigitoNossoNumero = [](const TqzTitulo& t, const QDate&) { return Digito(t); };
    r.FormatarBoleto = [](const TqzTitulo& t, const QDate&, QString& ag, QString& nn,
                          QString& carteira, QString& especie, QString& uso) {
      const TqzContaBancaria& c = Conta(t);
      ag = Ag(t) + u' ' + F(c.TipoConta, 2) + u'.' + F(c.NumeroConta, 7) + u'-' + c.DigitoConta;
      nn = F(t.NossoNumero, 7) + u'-' + Digito(t);
      carteira = QStringLiteral("CV");
      EspecieDM(especie);
      uso = F(c.UsoBanco, 10);
    };
    ArquivosIndisponiveis(r, r.Codigo, QStringLiteral("BANCO RURAL"));
    // The widths of the texts the slip prints.
    r.LimitesImpressos = [](const TqzTitulo& t, const QDate&) {
      return Limites{LimAgencia(t, 4), LimTipoConta(t, 2), LimConta(t, 7), LimNossoNumero(t, 7)};
    };
    r.LimitesCampos = [](const TqzTitulo& t, const QDate&) {
      const TqzContaBancaria& c = Conta(t);
      return Limites{LimAgencia(t, 3),
                     {QStringLiteral("o tipo de contrato"), c.TipoContrato, 2},
                     {QStringLiteral("o número do contrato"), c.NumeroContrato, 7},
                     {QStringLiteral("o dígito do contrato"), c.DigitoContrato, 1},
                     LimNossoNumero(t, 7)};
    };
    return r;
  }();
  return regras;
}

}  // namespace cobranca
