// Banco Industrial do Brasil: the digit and free field of 212.
#include "bank_slips/rules/Bancos.h"

namespace cobranca {
using namespace bancos;

// Fills bank 604's rule table on the first call and returns that object from then on. Digit, free
// field and field limits are those of group 212; the slip's texts are composed here, with agency
// and agency digit opening both the beneficiary line and the our number.
const TqzRegrasBanco& RegrasBanco604() {
  static const TqzRegrasBanco regras = [] {
    // Being static, the name needs no capture in GetNomeBanco and stays valid after the building
    // lambda returns.
    static const QString Nome = QStringLiteral("BANCO INDUSTRIAL DO BRASIL");
    TqzRegrasBanco r;
    r.Codigo = QStringLiteral("604");
    r.GetNomeBanco = [] { return Nome; };
    r.GetCampoLivreCodigoBarra = [](const TqzTitulo& t, const QDate&) {
      return CampoLivreGrupo212(t);
    };
    r.CalcularDigitoNossoNumero = [](const TqzTitulo& t, const QDate&) {
      return DigitoGrupo212(t);
    };
    r.FormatarBoleto = [](const TqzTitulo& t, const QDate&, QString& ag, QString& nn,
                          QString& carteira, QString& especie, QString& uso) {
      const TqzContaBancaria& c = Conta(t);
      ag = Ag(t) + F(c.DigitoAgencia, 1) + u'/' + F(t.Cedente.CodigoCedente, 8) +
           F(t.Cedente.DigitoCodigoCedente, 1);
      nn = Ag(t) + F(c.DigitoAgencia, 1) + u'/' + F(t.Carteira, 3) + u'/' + F(t.NossoNumero, 10) +
           u'-' + DigitoGrupo212(t);
      carteira = F(t.Carteira, 3);
      EspecieDM(especie);
      uso = Aparar(c.UsoBanco);
    };
    ArquivosIndisponiveis(r, r.Codigo, Nome, true);  // the return worded as the remittance
    // The widths of the texts the slip prints.
    r.LimitesImpressos = [](const TqzTitulo& t, const QDate&) {
      // Covers the agency's and the beneficiary's digits too, since the slip prints each in a
      // single position.
      return Limites{LimAgencia(t, 4),       LimDigitoAgencia(t, 1), LimCedente(t, 8),
                     LimDigitoCedente(t, 1), LimCarteira(t, 3),      LimNossoNumero(t, 10)};
    };
    r.LimitesCampos = [](const TqzTitulo& t, const QDate&) { return LimitesGrupo212(t); };
    return r;
  }();
  return regras;
}

}  // namespace cobranca
