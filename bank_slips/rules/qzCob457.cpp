// UY3: the digit and free field of 329.
#include "bank_slips/rules/Bancos.h"

namespace cobranca {
using namespace bancos;

// Builds bank 457's rule table once and returns a reference to it. The helpers of group 329 give
// the digit, the free field and the field limits, so editing them changes this bank as well; the
// slip's layout is set here and carries the wallet in front of the our number.
const TqzRegrasBanco& RegrasBanco457() {
  static const TqzRegrasBanco regras = [] {
    TqzRegrasBanco r;
    r.Codigo = QStringLiteral("457");
    r.GetNomeBanco = [] { return QStringLiteral("UY3"); };
    r.GetCampoLivreCodigoBarra = [](const TqzTitulo& t, const QDate&) {
      return CampoLivreGrupo329(t);
    };
    r.CalcularDigitoNossoNumero = [](const TqzTitulo& t, const QDate&) {
      return DigitoGrupo329(t);
    };
    r.FormatarBoleto = [](const TqzTitulo& t, const QDate&, QString& ag, QString& nn,
                          QString& carteira, QString& especie, QString& uso) {
      const TqzContaBancaria& c = Conta(t);
      (void)c;
      ag = Ag(t) + u'-' + c.DigitoAgencia + u'/' + CedenteMinimo7(t) + u'-' +
           t.Cedente.DigitoCodigoCedente;
      nn = F(t.Carteira, 2) + u'/' + F(t.NossoNumero, 11) + u'-' + DigitoGrupo329(t);
      carteira = F(t.Carteira, 2);
      EspecieDM(especie);
      uso = c.UsoBanco;
    };
    ArquivosSemEfeito(r);
    // The widths of the texts the slip prints.
    r.LimitesImpressos = [](const TqzTitulo& t, const QDate&) {
      return Limites{LimAgencia(t, 4), LimCarteira(t, 2), LimNossoNumero(t, 11)};
    };
    // The limits come from the same group as the free field, so the widths checked and the widths
    // written have to be changed together.
    r.LimitesCampos = [](const TqzTitulo& t, const QDate&) { return LimitesGrupo329(t); };
    return r;
  }();
  return regras;
}

}  // namespace cobranca
