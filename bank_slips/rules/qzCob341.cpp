// Itaú: wallet, our number and its digit, agency, account and the account's digit.
#include "bank_slips/rules/Bancos.h"
#include "bank_slips/rules/Cnab400Itau.h"

namespace cobranca {
using namespace bancos;

namespace {
// Supplies bank 341's rules: the free field, the slip's texts, the limits and the CNAB400 file
// functions. Agency with account is one shared text that feeds both the our number's digit and the
// account's digit, and the slip prints the same our number digit that the bar code carries.
QString AgenciaConta(const TqzTitulo& t) { return Ag(t) + F(Conta(t).NumeroConta, 5); }
QString Digito(const TqzTitulo& t) {
  return Modulo10(AgenciaConta(t) + F(t.Carteira, 3) + F(t.NossoNumero, 8));
}
}  // namespace

const TqzRegrasBanco& RegrasBanco341() {
  static const TqzRegrasBanco regras = [] {
    TqzRegrasBanco r;
    r.Codigo = QStringLiteral("341");
    r.GetNomeBanco = [] { return QStringLiteral("Banco Itaú S.A."); };
    r.GetCampoLivreCodigoBarra = [](const TqzTitulo& t, const QDate&) {
      // The widths add up to the 25 positions of a free field: 3 + 8 + 1 + 4 + 5 + 1 + 3. The
      // account's digit is computed here, not read from the account's data.
      return F(t.Carteira, 3) + F(t.NossoNumero, 8) + Digito(t) + AgenciaConta(t) +
             Modulo10(AgenciaConta(t)) + QStringLiteral("000");
    };
    r.CalcularDigitoNossoNumero = [](const TqzTitulo& t, const QDate&) { return Digito(t); };
    r.FormatarBoleto = [](const TqzTitulo& t, const QDate&, QString& ag, QString& nn,
                          QString& carteira, QString& especie, QString& uso) {
      // The slip shows the beneficiary's code where the bar code has the account, hence LimCedente
      // in LimitesImpressos and LimConta in LimitesCampos.
      ag = Ag(t) + u'/' + F(t.Cedente.CodigoCedente, 5) + u'-' + t.Cedente.DigitoCodigoCedente;
      nn = F(t.Carteira, 3) + u'/' + F(t.NossoNumero, 8) + u'-' + Digito(t);
      carteira = F(t.Carteira, 3);
      EspecieDM(especie);
      uso = Aparar(Conta(t).UsoBanco);
    };
    // The CNAB400 remittance writer and return reader.
    ArquivosCnab(r, arquivos::GerarRemessa341, arquivos::LerRetorno341,
                 arquivos::GravarArquivoRemessa341, arquivos::LerArquivoRetorno341);
    // The widths of the texts the slip prints.
    r.LimitesImpressos = [](const TqzTitulo& t, const QDate&) {
      return Limites{LimAgencia(t, 4), LimCedente(t, 5), LimCarteira(t, 3), LimNossoNumero(t, 8)};
    };
    r.LimitesCampos = [](const TqzTitulo& t, const QDate&) {
      return Limites{LimAgencia(t, 4), LimConta(t, 5), LimCarteira(t, 3), LimNossoNumero(t, 8)};
    };
    return r;
  }();
  return regras;
}

}  // namespace cobranca
