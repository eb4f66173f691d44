// HSBC: registered collection (our number, agency and account) and the unregistered one
// (beneficiary, our number and the Julian date).
#include "bank_slips/rules/Bancos.h"

namespace cobranca {
using namespace bancos;

namespace {

bool Registrada(const TqzTitulo& t) { return t.CobrancaRegistrada != 0; }

QString Digito(const TqzTitulo& t) {
  return Registrada(t) ? Modulo11(F(t.NossoNumero, 10), 7) : Modulo11(t.NossoNumero, 9);
}

// The account and its digit: six and one for the correspondent 637 when the digit is one
// character, else five and two.
bool Conta6(const TqzTitulo& t) {
  return Conta(t).BancoCorrespondente == QLatin1String("637") && Conta(t).DigitoConta.size() == 1;
}
QString NumeroConta(const TqzTitulo& t) { return F(Conta(t).NumeroConta, Conta6(t) ? 6 : 5); }
QString DigitoConta(const TqzTitulo& t) {
  return Conta6(t) ? Conta(t).DigitoConta : F(Conta(t).DigitoConta, 2);
}
QString NossoNumeroSemFinal(const TqzTitulo& t) {
  return t.NossoNumero.left(std::max<qsizetype>(0, t.NossoNumero.size() - 3));
}

}  // namespace

const TqzRegrasBanco& RegrasBanco399() {
  static const TqzRegrasBanco regras = [] {
    TqzRegrasBanco r;
    r.Codigo = QStringLiteral("399");
    r.GetNomeBanco = [] { return QStringLiteral("HSBC"); };
    // Nothing calls it; the Julian date of a title comes in DataJuliana.
    r.DataJuliano = [](const QDate& DT) { return DT.isValid() ? DT.dayOfYear() : 0; };
    r.GetCampoLivreCodigoBarra = [](const TqzTitulo& t, const QDate&) {
      if (Registrada(t)) {
        const QString nn = F(t.NossoNumero, 10);
        return nn + Modulo11(nn, 7) + Ag(t) + NumeroConta(t) + DigitoConta(t) +
               QStringLiteral("001");
      }
      return F(t.Cedente.CodigoCedente, 7) + F(NossoNumeroSemFinal(t), 13) + F(t.DataJuliana, 4) +
             u'2';
    };
    r.CalcularDigitoNossoNumero = [](const TqzTitulo& t, const QDate&) { return Digito(t); };
    r.FormatarBoleto = [](const TqzTitulo& t, const QDate&, QString& ag, QString& nn,
                          QString& carteira, QString& especie, QString& uso) {
      especie.clear();
      if (t.CobrancaRegistrada == 1) {
        ag = Ag(t) + u'/' + NumeroConta(t) + u'-' + DigitoConta(t);
        nn = F(t.NossoNumero, 10) + u'-' + Digito(t);
        uso = Aparar(Conta(t).UsoBanco);
      }
      (void)carteira;
    };
    ArquivosIndisponiveis(r, r.Codigo, QStringLiteral("HSBC"));
    r.LimitesCampos = [](const TqzTitulo& t, const QDate&) {
      if (Registrada(t))
        return Limites{LimNossoNumero(t, 10),
                       LimAgencia(t, 4),
                       LimConta(t, Conta6(t) ? 6 : 5),
                       {QStringLiteral("o dígito da conta"), Conta(t).DigitoConta, 2}};
      return Limites{LimCedente(t, 7),
                     LimNossoNumero(t, 16),
                     {QStringLiteral("a data juliana"), t.DataJuliana, 4}};
    };
    return r;
  }();
  return regras;
}

}  // namespace cobranca
