// Citibank.
#include "bank_slips/rules/Bancos.h"

namespace cobranca {
using namespace bancos;

namespace {
// The weights run 2 to 9 from the right over all 11 digits, so the digit also covers the leading
// one that the printed number leaves out.
QString Digito(const TqzTitulo& t) { return Modulo11(F(t.NossoNumero, 11), 9); }
QString Convenio(const TqzTitulo& t) { return F(Aparar(t.Cedente.CodigoConvenio), 9); }
}  // namespace

const TqzRegrasBanco& RegrasBanco745() {
  static const TqzRegrasBanco regras = [] {
    TqzRegrasBanco r;
    r.Codigo = QStringLiteral("745");
    r.GetNomeBanco = [] { return QStringLiteral("CITIBANK"); };
    r.GetCampoLivreCodigoBarra = [](const TqzTitulo& t, const QDate&) {
      // 1 + 3 + 9 + 11 + 1 gives the 25 digits CodigoBarra demands; the check digit closes the
      // field.
      return u'3' + F(t.Carteira, 3) + Convenio(t) + F(t.NossoNumero, 11) + Digito(t);
    };
    r.CalcularDigitoNossoNumero = [](const TqzTitulo& t, const QDate&) { return Digito(t); };
    r.FormatarBoleto = [](const TqzTitulo& t, const QDate&, QString& ag, QString& nn,
                          QString& carteira, QString& especie, QString& uso) {
      ag = Ag(t) + u'/' + Convenio(t);
      nn = F(t.NossoNumero, 10) + u'-' + Digito(t);
      (void)carteira;
      // Other kinds of document keep the caller's default text in especie, as carteira does.
      if (t.EspecieDocumento == edDuplicataMercantil)
        especie = QStringLiteral("DM");
      else if (t.EspecieDocumento == edDuplicataMercantialIndicacao)
        especie = QStringLiteral("DMI");
      uso = Aparar(Conta(t).UsoBanco);
    };
    ArquivosIndisponiveis(r, r.Codigo, QStringLiteral("CITIBANK"));
    // The widths of the texts the slip prints.
    r.LimitesImpressos = [](const TqzTitulo& t, const QDate&) {
      // The slip prints 10 digits of the our number while the bar code takes 11: an 11-digit
      // number passes LimitesCampos but is refused when ConferirLarguras also checks the printed
      // texts.
      return Limites{LimAgencia(t, 4), LimConvenio(t, 9), LimNossoNumero(t, 10)};
    };
    r.LimitesCampos = [](const TqzTitulo& t, const QDate&) {
      return Limites{LimCarteira(t, 3), LimConvenio(t, 9), LimNossoNumero(t, 11)};
    };
    return r;
  }();
  return regras;
}

}  // namespace cobranca
