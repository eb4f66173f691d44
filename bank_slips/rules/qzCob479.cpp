// BankBoston.
#include "bank_slips/rules/Bancos.h"

namespace cobranca {
using namespace bancos;

namespace {
// Supplies bank 479's rules. The digit is taken over eight positions of the our number, though the
// free field and the slip carry it in fourteen, and the same digit follows it in both.
QString Digito(const TqzTitulo& t) { return Modulo11(F(t.NossoNumero, 8), 9); }
}  // namespace

const TqzRegrasBanco& RegrasBanco479() {
  static const TqzRegrasBanco regras = [] {
    TqzRegrasBanco r;
    r.Codigo = QStringLiteral("479");
    r.GetNomeBanco = [] { return QStringLiteral("Bank Boston"); };
    r.GetCampoLivreCodigoBarra = [](const TqzTitulo& t, const QDate&) {
      // Beneficiary, our number, digit and the fixed 8 fill 9 + 14 + 1 + 1 = 25 positions.
      return F(t.Cedente.CodigoCedente, 9) + F(t.NossoNumero, 14) + Digito(t) + u'8';
    };
    r.CalcularDigitoNossoNumero = [](const TqzTitulo& t, const QDate&) { return Digito(t); };
    r.FormatarBoleto = [](const TqzTitulo& t, const QDate&, QString& ag, QString& nn,
                          QString& carteira, QString& especie, QString& uso) {
      // Both texts print as stored, with no width applied, so LimitesImpressos has no entry for
      // either.
      ag = Conta(t).CodigoAgencia + u'/' + t.Cedente.CodigoCedente;
      nn = Fb(t.NossoNumero, 14) + u'-' + Digito(t);
      carteira = Feb(t.Carteira, 3);
      EspecieDM(especie);
      uso = Aparar(Conta(t).UsoBanco);
    };
    ArquivosIndisponiveis(r, r.Codigo, QStringLiteral("Bank Boston"));
    // The digit reads eight digits of our number: a longer one would print a wrong digit.
    // The widths of the texts the slip prints.
    r.LimitesImpressos = [](const TqzTitulo& t, const QDate&) {
      return Limites{LimNossoNumero(t, 14), LimCarteira(t, 3)};
    };
    r.LimitesCampos = [](const TqzTitulo& t, const QDate&) {
      return Limites{LimCedente(t, 9), LimNossoNumero(t, 8)};
    };
    return r;
  }();
  return regras;
}

}  // namespace cobranca
