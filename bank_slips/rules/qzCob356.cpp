// Banco Real ABN AMRO: the free field computes a modulus 10 digit of our number, agency
// and account.
#include "bank_slips/rules/Bancos.h"

namespace cobranca {
using namespace bancos;

// Builds bank 356's rule table once. The our number's digit comes from the helper of group 275,
// while the free field and the slip each compute a modulus 10 digit of their own over our number,
// agency and account.
const TqzRegrasBanco& RegrasBanco356() {
  static const TqzRegrasBanco regras = [] {
    TqzRegrasBanco r;
    r.Codigo = QStringLiteral("356");
    r.GetNomeBanco = [] { return QStringLiteral("Banco Real ABN AMRO"); };
    r.GetCampoLivreCodigoBarra = [](const TqzTitulo& t, const QDate&) {
      const QString conta = F(Conta(t).NumeroConta, 7);
      const QString nn = F(t.NossoNumero, 13);
      // The digit reads the our number first, but the field stores it last: 4 + 7 + 1 + 13 = 25
      // positions.
      return Ag(t) + conta + Modulo10(nn + Ag(t) + conta) + nn;
    };
    r.CalcularDigitoNossoNumero = [](const TqzTitulo& t, const QDate&) {
      return DigitoGrupo275(t);
    };
    r.FormatarBoleto = [](const TqzTitulo& t, const QDate&, QString& ag, QString& nn,
                          QString& carteira, QString& especie, QString& uso) {
      const QString conta = F(Conta(t).NumeroConta, 7);
      // The slip works with seven positions of the our number, not 13, which is why
      // LimitesImpressos is tighter than LimitesCampos.
      ag = Ag(t) + u'/' + conta + u'-' + Modulo10(F(t.NossoNumero, 7) + Ag(t) + conta);
      nn = F(t.NossoNumero, 7);
      carteira = F(t.Carteira, 2);
      EspecieDM(especie);
      uso = Aparar(Conta(t).UsoBanco);
    };
    ArquivosIndisponiveis(r, r.Codigo, QStringLiteral("Banco Real ABN AMRO"));
    // The widths of the texts the slip prints.
    r.LimitesImpressos = [](const TqzTitulo& t, const QDate&) {
      return Limites{LimAgencia(t, 4), LimConta(t, 7), LimNossoNumero(t, 7), LimCarteira(t, 2)};
    };
    r.LimitesCampos = [](const TqzTitulo& t, const QDate&) {
      return Limites{LimAgencia(t, 4), LimConta(t, 7), LimNossoNumero(t, 13)};
    };
    return r;
  }();
  return regras;
}

}  // namespace cobranca
