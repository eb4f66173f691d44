// Banco Safra.
#include "bank_slips/rules/Bancos.h"

namespace cobranca {
using namespace bancos;

namespace {
// Supplies bank 422's rules. A single digit, taken over eight positions of the our number, serves
// the free field, the slip and the callers who ask for it alone, so the three agree as long as
// they go through this function.
QString Digito(const TqzTitulo& t) { return Modulo11Alternativo(F(t.NossoNumero, 8), 9); }
}  // namespace

const TqzRegrasBanco& RegrasBanco422() {
  static const TqzRegrasBanco regras = [] {
    TqzRegrasBanco r;
    r.Codigo = QStringLiteral("422");
    r.GetNomeBanco = [] { return QStringLiteral("Banco Safra"); };
    r.GetCampoLivreCodigoBarra = [](const TqzTitulo& t, const QDate&) {
      const TqzContaBancaria& c = Conta(t);
      // Between the fixed 7 and 2 stand agency, account, beneficiary's digit, our number and its
      // digit: 1 + 5 + 8 + 1 + 8 + 1 + 1 = 25.
      return u'7' + F(c.CodigoAgencia, 5) + F(c.NumeroConta, 8) +
             F(t.Cedente.DigitoCodigoCedente, 1) + F(t.NossoNumero, 8) + F(Digito(t), 1) + u'2';
    };
    r.CalcularDigitoNossoNumero = [](const TqzTitulo& t, const QDate&) { return Digito(t); };
    r.FormatarBoleto = [](const TqzTitulo& t, const QDate&, QString& ag, QString& nn,
                          QString& carteira, QString& especie, QString& uso) {
      ag = F(Conta(t).CodigoAgencia, 5) + u'/' + F(t.Cedente.CodigoCedente, 8) + u'-' +
           F(t.Cedente.DigitoCodigoCedente, 1);
      nn = F(t.NossoNumero, 8) + u'-' + Digito(t);
      carteira = F(t.Carteira, 2);
      EspecieDM(especie);
      uso = Aparar(Conta(t).UsoBanco);
    };
    ArquivosIndisponiveis(r, r.Codigo, QStringLiteral("Banco Safra"));
    // The widths of the texts the slip prints.
    r.LimitesImpressos = [](const TqzTitulo& t, const QDate&) {
      // The slip prints the beneficiary's code and digit, not the account that LimitesCampos
      // checks.
      return Limites{LimAgencia(t, 5), LimCedente(t, 8), LimDigitoCedente(t, 1),
                     LimNossoNumero(t, 8), LimCarteira(t, 2)};
    };
    r.LimitesCampos = [](const TqzTitulo& t, const QDate&) {
      return Limites{LimAgencia(t, 5), LimConta(t, 8), LimNossoNumero(t, 8)};
    };
    return r;
  }();
  return regras;
}

}  // namespace cobranca
