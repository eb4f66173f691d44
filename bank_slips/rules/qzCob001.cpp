// Banco do Brasil: a covenant of 7 characters takes the 17-digit our number.
#include "bank_slips/rules/Bancos.h"

namespace cobranca {
using namespace bancos;

namespace {
// The raw length is compared, without trimming, so a space in the code counts as a character and
// changes the form chosen.
bool Convenio7(const TqzTitulo& t) { return t.Cedente.CodigoConvenio.size() == 7; }
QString NossoNumero(const TqzTitulo& t) { return F(t.NossoNumero, Convenio7(t) ? 17 : 11); }
// Computed over the same 17 or 11 character text that the slip prints, so the digit and the
// printed number stay in step.
QString Digito(const TqzTitulo& t) { return Modulo11(NossoNumero(t), 9); }
}  // namespace

const TqzRegrasBanco& RegrasBanco001() {
  // Built once on first use and kept for the life of the program, so callers may hold the returned
  // reference.
  static const TqzRegrasBanco regras = [] {
    TqzRegrasBanco r;
    r.Codigo = QStringLiteral("001");
    r.GetNomeBanco = [] { return QStringLiteral("Banco do Brasil SA"); };
    r.GetCampoLivreCodigoBarra = [](const TqzTitulo& t, const QDate&) {
      // 6 + 17 + 2 fills the 25 positions of the free field, leaving no room for agency or
      // beneficiary code.
      if (Convenio7(t)) return QStringLiteral("000000") + F(t.NossoNumero, 17) + F(t.Carteira, 2);
      // 11 + 4 + 8 + 2 also makes 25.
      return F(t.NossoNumero, 11) + Ag(t) + F(t.Cedente.CodigoCedente, 8) + F(t.Carteira, 2);
    };
    r.CalcularDigitoNossoNumero = [](const TqzTitulo& t, const QDate&) { return Digito(t); };
    r.FormatarBoleto = [](const TqzTitulo& t, const QDate&, QString& ag, QString& nn,
                          QString& carteira, QString& especie, QString& uso) {
      const TqzContaBancaria& c = Conta(t);
      ag = Ag(t) + u'-' + c.DigitoAgencia + u'/' + F(t.Cedente.CodigoCedente, 8) + u'-' +
           t.Cedente.DigitoCodigoCedente;
      nn = NossoNumero(t);
      if (c.ImprimirDigitoBoleto == 1) nn += u'-' + Digito(t);
      carteira = F(t.Carteira, 2);
      EspecieDM(especie);
      uso = Aparar(c.UsoBanco);
    };
    ArquivosIndisponiveis(r, r.Codigo, QStringLiteral("Banco do Brasil SA"));
    // The widths of the texts the slip prints.
    r.LimitesImpressos = [](const TqzTitulo& t, const QDate&) {
      return Limites{LimAgencia(t, 4), LimCedente(t, 8), LimNossoNumero(t, Convenio7(t) ? 17 : 11),
                     LimCarteira(t, 2)};
    };
    r.LimitesCampos = [](const TqzTitulo& t, const QDate&) {
      // These limits follow the two free field forms: agency and beneficiary code are limited only
      // where the barcode carries them.
      if (Convenio7(t)) return Limites{LimNossoNumero(t, 17), LimCarteira(t, 2)};
      return Limites{LimNossoNumero(t, 11), LimAgencia(t, 4), LimCedente(t, 8), LimCarteira(t, 2)};
    };
    return r;
  }();
  return regras;
}

}  // namespace cobranca
