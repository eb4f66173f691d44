// BANESTES: the free field is the key of the state banks' association (ASBACE), 23
// digits and two key digits; the our number has two check digits.
#include "bank_slips/rules/Bancos.h"

namespace cobranca {
using namespace bancos;

namespace {

QString Digito(const TqzTitulo& t) {
  const QString nn = F(t.NossoNumero, 8);
  const QString d1 = Modulo11(nn, 9);
  return d1 + Modulo11(nn + d1, 10);
}

// The key's two digits: a modulus 10 with products above 9 less 9, then a modulus 11 of
// the key and that digit (weights 2 to 7); a remainder 1 moves the first digit on by one
// and the second is computed again.
QString DigitosChave(const QString& k) {
  int soma = 0, peso = 2;
  for (qsizetype i = k.size() - 1; i >= 0; --i) {
    if (k[i] < u'0' || k[i] > u'9')
      throw ErroConversao(QStringLiteral("\"%1\" não é um dígito").arg(k[i]));
    const int digito = k[i].unicode() - u'0';
    int produto = digito * peso;
    if (produto > 9) produto -= 9;
    soma += produto;
    peso = peso == 2 ? 1 : 2;
  }
  int d1 = 10 - soma % 10;
  if (d1 == 10) d1 = 0;
  int r = 0;
  // A remainder of 1 can come back for one value of the first digit only.
  for (int tentativa = 0; tentativa < 10; ++tentativa) {
    r = Modulo11(k + QString::number(d1), 7, true).toInt();
    if (r != 1) break;
    d1 = (d1 + 1) % 10;
  }
  return QString::number(d1) + QString::number(r == 0 ? 0 : 11 - r);
}

QString ContaComDigito(const TqzTitulo& t) {
  return (Conta(t).NumeroConta + Conta(t).DigitoConta).left(11);
}

}  // namespace

const TqzRegrasBanco& RegrasBanco021() {
  static const TqzRegrasBanco regras = [] {
    TqzRegrasBanco r;
    r.Codigo = QStringLiteral("021");
    r.GetNomeBanco = [] { return QStringLiteral("BANESTES"); };
    r.GetCampoLivreCodigoBarra = [](const TqzTitulo& t, const QDate&) {
      const QString k = F(t.NossoNumero, 8) + F(ContaComDigito(t), 11) + QStringLiteral("4021");
      return k + DigitosChave(k);
    };
    r.CalcularDigitoNossoNumero = [](const TqzTitulo& t, const QDate&) { return Digito(t); };
    r.FormatarBoleto = [](const TqzTitulo& t, const QDate&, QString& ag, QString& nn,
                          QString& carteira, QString& especie, QString& uso) {
      ag = Ag(t) + u'/' + F(t.Cedente.CodigoCedente, 11) + u'-' + t.Cedente.DigitoCodigoCedente;
      nn = F(t.NossoNumero, 8) + u'-' + Digito(t);
      carteira = F(t.Carteira, 2);
      EspecieDM(especie);
      uso = Aparar(Conta(t).UsoBanco);
    };
    ArquivosIndisponiveis(r, r.Codigo, QStringLiteral("BANESTES"));
    // The widths of the texts the slip prints.
    r.LimitesImpressos = [](const TqzTitulo& t, const QDate&) {
      return Limites{LimAgencia(t, 4), LimCedente(t, 11), LimNossoNumero(t, 8), LimCarteira(t, 2)};
    };
    r.LimitesCampos = [](const TqzTitulo& t, const QDate&) {
      return Limites{LimNossoNumero(t, 8),
                     {QStringLiteral("a conta com o dígito"),
                      Conta(t).NumeroConta + Conta(t).DigitoConta, 11}};
    };
    return r;
  }();
  return regras;
}

}  // namespace cobranca
