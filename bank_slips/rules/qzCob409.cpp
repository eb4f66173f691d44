// Unibanco: the due date in the free field and two digits of our number.
#include "bank_slips/rules/Bancos.h"

namespace cobranca {
using namespace bancos;

namespace {
// Supplies bank 409's rules around a chain of two modulus 11 digits: the first covers the our
// number, the second covers a leading 1, the our number and the first digit. The bar code and the
// slip each build this chain, so a change to one must be made in the other.
QString Digito(const TqzTitulo& t) { return Modulo11(F(t.NossoNumero, 10), 9); }
}  // namespace

const TqzRegrasBanco& RegrasBanco409() {
  static const TqzRegrasBanco regras = [] {
    TqzRegrasBanco r;
    r.Codigo = QStringLiteral("409");
    r.GetNomeBanco = [] { return QStringLiteral("UNIBANCO"); };
    r.GetCampoLivreCodigoBarra = [](const TqzTitulo& t, const QDate&) {
      const QString nn = F(t.NossoNumero, 10);
      const QString d1 = Modulo11(nn, 9);
      // Needs d1 first, since its input is 1 + 10 + 1 = 12 positions ending in d1.
      const QString d2 = Modulo11(u'1' + nn + d1, 9);
      // The due date takes six positions, 5 March 2024 giving 240305, in 2 + 6 + 4 + 1 + 10 + 1 +
      // 1 = 25. The date must be valid, as Qt turns an invalid one into empty text.
      return QStringLiteral("04") + t.DataVencimento.toString(QStringLiteral("yyMMdd")) + Ag(t) +
             F(Conta(t).DigitoAgencia, 1) + nn + d1 + d2;
    };
    r.CalcularDigitoNossoNumero = [](const TqzTitulo& t, const QDate&) { return Digito(t); };
    r.FormatarBoleto = [](const TqzTitulo& t, const QDate&, QString& ag, QString& nn,
                          QString& carteira, QString& especie, QString& uso) {
      const TqzContaBancaria& c = Conta(t);
      ag = Fb(c.CodigoAgencia, 4) + u'-' + F(c.DigitoAgencia, 1) + u'/' +
           F(t.Cedente.CodigoCedente, 6) + u'-' + F(t.Cedente.DigitoCodigoCedente, 1);
      const QString n = F(t.NossoNumero, 10) + Digito(t);
      nn = QStringLiteral("1/") + n + u'/' + Modulo11(u'1' + n, 9);
      carteira = Feb(t.Carteira, 3);
      EspecieDM(especie);
      uso = Aparar(c.UsoBanco);
    };
    ArquivosIndisponiveis(r, r.Codigo, QStringLiteral("UNIBANCO"));
    // The widths of the texts the slip prints.
    r.LimitesImpressos = [](const TqzTitulo& t, const QDate&) {
      return Limites{LimAgencia(t, 4),       LimDigitoAgencia(t, 1), LimCedente(t, 6),
                     LimDigitoCedente(t, 1), LimNossoNumero(t, 10),  LimCarteira(t, 3)};
    };
    r.LimitesCampos = [](const TqzTitulo& t, const QDate&) {
      return Limites{LimAgencia(t, 4), LimNossoNumero(t, 10)};
    };
    return r;
  }();
  return regras;
}

}  // namespace cobranca
