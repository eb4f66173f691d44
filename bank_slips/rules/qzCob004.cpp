// Banco do Nordeste.
#include "bank_slips/rules/Bancos.h"

namespace cobranca {
using namespace bancos;

namespace {
// The digit depends on the number at width 7, the width used in both the barcode and the slip.
QString Digito(const TqzTitulo& t) { return Modulo11(F(t.NossoNumero, 7), 9); }
}  // namespace

const TqzRegrasBanco& RegrasBanco004() {
  // The lambda runs once, on the first call; later calls return the same object.
  static const TqzRegrasBanco regras = [] {
    TqzRegrasBanco r;
    r.Codigo = QStringLiteral("004");
    r.GetNomeBanco = [] { return QStringLiteral("BANCO DO NORDESTE"); };
    r.GetCampoLivreCodigoBarra = [](const TqzTitulo& t, const QDate&) {
      const TqzContaBancaria& c = Conta(t);
      // The widths add up to the 25 positions of the free field: 4 + 7 + 1 + 7 + 1 + 2 + 3. A
      // change to one of them must be balanced by another.
      return Ag(t) + F(c.NumeroConta, 7) + F(c.DigitoConta, 1) + F(t.NossoNumero, 7) +
             F(Digito(t), 1) + F(t.Carteira, 2) + QStringLiteral("000");
    };
    r.CalcularDigitoNossoNumero = [](const TqzTitulo& t, const QDate&) { return Digito(t); };
    r.FormatarBoleto = [](const TqzTitulo& t, const QDate&, QString& ag, QString& nn,
                          QString& carteira, QString& especie, QString& uso) {
      const TqzContaBancaria& c = Conta(t);
      ag = Ag(t) + u'-' + c.DigitoAgencia + u'/' + F(t.Cedente.CodigoCedente, 7) + u'-' +
           t.Cedente.DigitoCodigoCedente;
      // The check digit is printed whatever ImprimirDigitoBoleto says.
      nn = F(t.NossoNumero, 7) + u'-' + Digito(t);
      carteira = F(t.Carteira, 2);
      EspecieDM(especie);
      uso = Aparar(c.UsoBanco);
    };
    ArquivosIndisponiveis(r, r.Codigo, QStringLiteral("BANCO DO NORDESTE"));
    // The widths of the texts the slip prints.
    r.LimitesImpressos = [](const TqzTitulo& t, const QDate&) {
      // The slip shows the beneficiary code, so that is limited here, while LimitesCampos limits
      // the account number, which the barcode carries instead.
      return Limites{LimAgencia(t, 4), LimCedente(t, 7), LimNossoNumero(t, 7), LimCarteira(t, 2)};
    };
    r.LimitesCampos = [](const TqzTitulo& t, const QDate&) {
      return Limites{LimAgencia(t, 4), LimConta(t, 7), LimNossoNumero(t, 7), LimCarteira(t, 2)};
    };
    return r;
  }();
  return regras;
}

}  // namespace cobranca
