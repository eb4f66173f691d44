// QI SCD: the digit and free field it shares with 457.
#include "bank_slips/rules/Bancos.h"

namespace cobranca {
using namespace bancos;

// Builds the rule table of bank 329 once and hands out a reference to it. Digit, free field and
// field limits are delegated to the helpers of group 329, while the slip's texts are put together
// here and end the our number with that same group digit.
const TqzRegrasBanco& RegrasBanco329() {
  static const TqzRegrasBanco regras = [] {
    TqzRegrasBanco r;
    r.Codigo = QStringLiteral("329");
    r.GetNomeBanco = [] { return QStringLiteral("QI SCD"); };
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
      ag = Ag(t) + u'/' + CedenteMinimo7(t) + u'-' + t.Cedente.DigitoCodigoCedente;
      // left(11) keeps the leading characters: of 1234567890123 it passes on 12345678901. The
      // digit is computed from the title itself, not from this cut text.
      nn = F(t.NossoNumero.left(11), 11) + u'-' + DigitoGrupo329(t);
      carteira = F(t.Carteira, 3);
      EspecieDM(especie);
      UsoBancoFormatado(t, 7, uso);
    };
    ArquivosSemEfeito(r);
    // The widths of the texts the slip prints.
    r.LimitesImpressos = [](const TqzTitulo& t, const QDate&) {
      return Limites{LimAgencia(t, 4), LimNossoNumero(t, 11), LimCarteira(t, 3)};
    };
    r.LimitesCampos = [](const TqzTitulo& t, const QDate&) { return LimitesGrupo329(t); };
    return r;
  }();
  return regras;
}

}  // namespace cobranca
