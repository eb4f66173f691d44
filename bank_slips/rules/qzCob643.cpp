// Banco Pine: the digit and free field of 212; its our number prints without a hyphen.
#include "bank_slips/rules/Bancos.h"

namespace cobranca {
using namespace bancos;

// Builds bank 643's rule table once, with digit, free field and field limits taken from the
// helpers of group 212. The slip's texts are its own: neither the agency's digit nor the
// beneficiary's is printed, so LimitesImpressos does not list them.
const TqzRegrasBanco& RegrasBanco643() {
  static const TqzRegrasBanco regras = [] {
    static const QString Nome = QStringLiteral("Banco Pine S/A");
    TqzRegrasBanco r;
    r.Codigo = QStringLiteral("643");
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
      ag = Ag(t) + u'/' + F(t.Cedente.CodigoCedente, 7);
      // The digit directly follows the ten positions of the our number: 0000000012 with digit 5
      // reads 00000000125, so the last character is not part of the number.
      nn = Ag(t) + u'/' + F(t.Carteira, 3) + u'/' + F(t.NossoNumero, 10) + DigitoGrupo212(t);
      carteira = F(t.Carteira, 3);
      EspecieDM(especie);
      uso = c.UsoBanco;
    };
    ArquivosIndisponiveis(r, r.Codigo, Nome);
    // The widths of the texts the slip prints.
    r.LimitesImpressos = [](const TqzTitulo& t, const QDate&) {
      return Limites{LimAgencia(t, 4), LimCedente(t, 7), LimCarteira(t, 3), LimNossoNumero(t, 10)};
    };
    r.LimitesCampos = [](const TqzTitulo& t, const QDate&) { return LimitesGrupo212(t); };
    return r;
  }();
  return regras;
}

}  // namespace cobranca
