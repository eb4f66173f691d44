// ABC do Brasil: the same as 212 but for its name and code.
#include "bank_slips/rules/Bancos.h"

namespace cobranca {
using namespace bancos;

// Fills the rule table of bank 246 on the first call and returns the same object afterwards. Free
// field, digit and field limits come from the helpers of group 212, so a change there reaches this
// bank too. The slip layout is its own, and it prints the same group digit after the our number.
const TqzRegrasBanco& RegrasBanco246() {
  static const TqzRegrasBanco regras = [] {
    // Static storage lets the name be used in GetNomeBanco without a capture, and it outlives the
    // lambda that builds the table.
    static const QString Nome = QStringLiteral("ABC do Brasil");
    TqzRegrasBanco r;
    r.Codigo = QStringLiteral("246");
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
      ag = F(c.CodigoAgencia, 5) + u'/' + F(t.Cedente.CodigoCedente, 8) +
           t.Cedente.DigitoCodigoCedente;
      nn = Ag(t) + F(c.DigitoAgencia, 1) + u'/' + F(t.Carteira, 3) + u'/' + F(t.NossoNumero, 10) +
           u'-' + DigitoGrupo212(t);
      carteira = F(t.Carteira, 3);
      EspecieDM(especie);
      uso = Aparar(c.UsoBanco);
    };
    ArquivosIndisponiveis(r, r.Codigo, Nome);
    // The widths of the texts the slip prints.
    r.LimitesImpressos = [](const TqzTitulo& t, const QDate&) {
      return Limites{LimAgencia(t, 4), LimDigitoAgencia(t, 1), LimCedente(t, 8), LimCarteira(t, 3),
                     LimNossoNumero(t, 10)};
    };
    r.LimitesCampos = [](const TqzTitulo& t, const QDate&) { return LimitesGrupo212(t); };
    return r;
  }();
  return regras;
}

}  // namespace cobranca
