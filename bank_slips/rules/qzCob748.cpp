// SICREDI: agency, post and beneficiary (or the account when the beneficiary's code is
// zero) in digit and free field.
#include "bank_slips/rules/Bancos.h"

namespace cobranca {
using namespace bancos;

namespace {
QString Beneficiario(const TqzTitulo& t) {
  // F turns an empty code into 00000 too, so both an unset and a zero code fall back to the last
  // five characters of the account number.
  const QString c = F(t.Cedente.CodigoCedente, 5);
  return c == QLatin1String("00000") ? F(Conta(t).NumeroConta, 5) : c;
}
QString AgenciaPosto(const TqzTitulo& t) { return Ag(t) + F(Conta(t).PostoAgencia, 2); }
QString Digito(const TqzTitulo& t) {
  // The agency, post and beneficiary are part of the sum: the same our number has another digit
  // under another account, and a change to Beneficiario alters both this digit and the free field.
  return Modulo11(AgenciaPosto(t) + Beneficiario(t) + F(t.NossoNumero, 8), 9);
}
}  // namespace

const TqzRegrasBanco& RegrasBanco748() {
  static const TqzRegrasBanco regras = [] {
    TqzRegrasBanco r;
    r.Codigo = QStringLiteral("748");
    r.GetNomeBanco = [] { return QStringLiteral("SICREDI"); };
    r.GetCampoLivreCodigoBarra = [](const TqzTitulo& t, const QDate&) {
      // The first digit tells registered (1) from unregistered (3) collection. Number and check
      // digit are fitted together to 9: number 123 with digit 4 gives 000001234.
      const QString s = QString(t.CobrancaRegistrada == 1 ? u'1' : u'3') + F(t.Carteira, 1) +
                        F(t.NossoNumero + Digito(t), 9) + AgenciaPosto(t) + Beneficiario(t) +
                        QStringLiteral("10");
      // The closing digit is taken over the 24 before it, which makes the 25 CodigoBarra demands;
      // it has to be computed last.
      return s + Modulo11(s, 9);
    };
    r.CalcularDigitoNossoNumero = [](const TqzTitulo& t, const QDate&) { return Digito(t); };
    r.FormatarBoleto = [](const TqzTitulo& t, const QDate&, QString& ag, QString& nn,
                          QString& carteira, QString& especie, QString& uso) {
      ag = Ag(t) + u'.' + Conta(t).PostoAgencia + u'.' + F(t.Cedente.CodigoCedente, 5);
      nn = F(t.NossoNumero.mid(0, 2), 2) + u'/' + F(t.NossoNumero.mid(2, 6), 6) + u'-' + Digito(t);
      carteira = F(t.Carteira, 3);
      EspecieDM(especie);
      UsoBancoFormatado(t, 7, uso);
    };
    ArquivosSemEfeito(r);
    // The widths of the texts the slip prints.
    r.LimitesImpressos = [](const TqzTitulo& t, const QDate&) {
      return Limites{LimAgencia(t, 4), LimCedente(t, 5), LimNossoNumero(t, 8), LimCarteira(t, 3)};
    };
    r.LimitesCampos = [](const TqzTitulo& t, const QDate&) {
      Limites l{LimAgencia(t, 4),
                {QStringLiteral("o posto da agência"), Conta(t).PostoAgencia, 2},
                LimCarteira(t, 1),
                LimNossoNumero(t, 8)};
      // This choice must follow Beneficiario, so that the width checked belongs to the field that
      // is really written.
      l.push_back(F(t.Cedente.CodigoCedente, 5) == QLatin1String("00000") ? LimConta(t, 5)
                                                                          : LimCedente(t, 5));
      return l;
    };
    return r;
  }();
  return regras;
}

}  // namespace cobranca
