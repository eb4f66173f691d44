// SICOOB: the cooperative's weights 3, 1, 9, 7 for the digit; the parcel closes the free
// field, filled to the left.
#include "bank_slips/rules/Bancos.h"

namespace cobranca {
using namespace bancos;

namespace {

// The zeros go first and F puts back what six places need: 0001234 becomes 001234, and a code with
// no digit from 1 to 9 becomes 000000.
QString Cliente(const TqzTitulo& t) { return F(RemoverZerosEsquerda(t.Cedente.CodigoCedente), 6); }

QString Digito(const TqzTitulo& t) {
  static const int pesos[4] = {3, 1, 9, 7};
  // The fixed widths keep each digit under its weight, because the weights are dealt from the
  // left: the our number starts at index 14, so its first digit is weighed by 9 and its last by 3.
  const QString s = Ag(t) + F(t.Cedente.CodigoCedente, 9) + F(t.Cedente.DigitoCodigoCedente, 1) +
                    F(t.NossoNumero, 7);
  int soma = 0;
  for (qsizetype i = 0; i < s.size(); ++i) {
    // F lets letters and blanks inside the text through; without this test they would be summed as
    // if they were numbers.
    if (s[i] < u'0' || s[i] > u'9')
      throw ErroConversao(QStringLiteral("\"%1\" não é um dígito").arg(s[i]));
    soma += (s[i].unicode() - u'0') * pesos[i % 4];
  }
  const int r = soma % 11;
  // Remainders 0 and 1 both give 0, as 11 - r would have two digits there. A sum of 25 leaves 3
  // and gives 8.
  return QString::number(r <= 1 ? 0 : 11 - r);
}

}  // namespace

const TqzRegrasBanco& RegrasBanco756() {
  static const TqzRegrasBanco regras = [] {
    TqzRegrasBanco r;
    r.Codigo = QStringLiteral("756");
    r.GetNomeBanco = [] { return QStringLiteral("SICOOB"); };
    r.GetCampoLivreCodigoBarra = [](const TqzTitulo& t, const QDate&) {
      // Carteira enters twice, as one character and as two: 1 is written as 1 and then as 01.
      return F(t.Carteira, 1) + Ag(t) + F(t.Carteira, 2) + Cliente(t) +
             F(t.Cedente.DigitoCodigoCedente, 1) + F(t.NossoNumero, 7) + F(Digito(t), 1) +
             Fe(t.Parcela, 3);
    };
    r.CalcularDigitoNossoNumero = [](const TqzTitulo& t, const QDate&) { return Digito(t); };
    r.FormatarBoleto = [](const TqzTitulo& t, const QDate&, QString& ag, QString& nn,
                          QString& carteira, QString& especie, QString& uso) {
      const TqzContaBancaria& c = Conta(t);
      ag = Ag(t) + u'/' + Cliente(t) + t.Cedente.DigitoCodigoCedente;
      nn = F(t.NossoNumero, 7);
      if (c.ImprimirDigitoBoleto == 1) nn += u'-' + Digito(t);
      carteira = F(t.Carteira, 1);
      EspecieDM(especie);
      uso = Aparar(c.UsoBanco);
    };
    ArquivosSemEfeito(r);
    // The widths of the texts the slip prints.
    r.LimitesImpressos = [](const TqzTitulo& t, const QDate&) {
      return Limites{LimAgencia(t, 4), LimCedente(t, 6), LimNossoNumero(t, 7), LimCarteira(t, 1)};
    };
    r.LimitesCampos = [](const TqzTitulo& t, const QDate&) {
      // Carteira may have two digits here but only one among the printed texts, so a wallet the
      // bar code accepts can still be refused for printing.
      return Limites{LimAgencia(t, 4),
                     LimCarteira(t, 2),
                     LimCedente(t, 6),
                     LimNossoNumero(t, 7),
                     {QStringLiteral("a parcela"), t.Parcela, 3}};
    };
    return r;
  }();
  return regras;
}

}  // namespace cobranca
