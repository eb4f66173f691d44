// Bradesco, also for the accounts of correspondent banks (320, 422, 229, 707): the
// correspondent 422 writes today's two-digit year into the our number.
#include "bank_slips/rules/Bancos.h"

namespace cobranca {
using namespace bancos;

namespace {

// Builds, once, the table of functions that makes a 237 title's free field, our number digit,
// printed texts and width limits. Each function gets the title and the day, and the stored
// correspondent code picks the branch, so a new correspondent must be handled alike in the digit,
// the free field, the slip and the limits. The 422 branches alone read the day: free field and
// slip must get the same date, or they differ across a change of year.
const QString& Correspondente(const TqzTitulo& t) { return Conta(t).BancoCorrespondente; }
bool Corresp(const TqzTitulo& t, const char* codigo) {
  return Correspondente(t) == QLatin1String(codigo);
}
// The our number of the correspondent 422: year, eight digits and their digit.
QString NossoNumero422(const TqzTitulo& t, const QDate& hoje) {
  const QString nn = F(t.NossoNumero, 8);
  // Two for the year, eight and one digit make 11, the width the plain our number has in the free
  // field.
  return Ano2(hoje) + nn + Modulo11Alternativo(nn, 9);
}

QString Digito(const TqzTitulo& t, const QDate& hoje) {
  const QString carteira = F(t.Carteira, 2);
  // The digit's input keeps 13 positions whichever way it is built: 2 + 2 + 9 for 320, 2 + 11 for
  // the others.
  if (Corresp(t, "320"))
    return DigitoRestoP(carteira + F(Conta(t).CodigoAgenciaCorrespondente, 2) +
                        F(t.NossoNumero, 9));
  if (Corresp(t, "422")) return DigitoRestoP(carteira + NossoNumero422(t, hoje));
  return DigitoRestoP(carteira + F(t.NossoNumero, 11));
}

}  // namespace

const TqzRegrasBanco& RegrasBanco237() {
  static const TqzRegrasBanco regras = [] {
    TqzRegrasBanco r;
    r.Codigo = QStringLiteral("237");
    r.GetNomeBanco = [] { return QStringLiteral("BRADESCO S.A."); };
    r.GetCampoLivreCodigoBarra = [](const TqzTitulo& t, const QDate& hoje) {
      QString meio = F(t.NossoNumero, 11);
      QString fim = F(Conta(t).NumeroConta, 7);
      // For 229 and 707 the beneficiary's code takes the account's seven positions, so the field
      // stays at 4 + 2 + 11 + 7 + 1 = 25.
      if (Corresp(t, "229") || Corresp(t, "707"))
        fim = F(t.Cedente.CodigoCedente, 7);
      else if (Corresp(t, "422"))
        meio = NossoNumero422(t, hoje);
      return Ag(t) + F(t.Carteira, 2) + meio + fim + u'0';
    };
    r.CalcularDigitoNossoNumero = [](const TqzTitulo& t, const QDate& hoje) {
      return Digito(t, hoje);
    };
    r.FormatarBoleto = [](const TqzTitulo& t, const QDate& hoje, QString& ag, QString& nn,
                          QString& carteira, QString& especie, QString& uso) {
      const TqzContaBancaria& c = Conta(t);
      ag = Ag(t) + u'-' + c.DigitoAgencia + u'/' + CedenteMinimo7(t) + u'-' +
           t.Cedente.DigitoCodigoCedente;
      const QString dv = Digito(t, hoje);
      // This test passes the code through Aparar, while Corresp compares it exactly as stored.
      if (Aparar(c.BancoCorrespondente).isEmpty() && c.NossoNumeroRegraPadrao == 1) {
        nn = F(t.Carteira, 3) + u'/' + F(t.NossoNumero.left(4), 4) + u'/' + F(t.NossoNumero, 7) +
             u'-' + dv;
        carteira = F(t.Carteira, 3);
        UsoBancoFormatado(t, 7, uso);
      } else if (Corresp(t, "422")) {
        nn = F(t.Carteira, 2) + u'/' + Ano2(hoje) + F(t.NossoNumero, 8) +
             Modulo11Alternativo(t.NossoNumero, 9) + u'-' + dv;
        carteira = F(t.Carteira, 2);
        const QString u = Aparar(c.UsoBanco);
        uso = u.isEmpty() ? QStringLiteral("CIP130") : u;
      } else {
        nn = F(t.Carteira, 2) + u'/' + F(t.NossoNumero, 11) + u'-' + dv;
        carteira = F(t.Carteira, 2);
        uso = c.UsoBanco;
      }
      EspecieDM(especie);
    };
    ArquivosSemEfeito(r);
    // The widths of the texts the slip prints.
    r.LimitesImpressos = [](const TqzTitulo& t, const QDate&) { return Limites{LimAgencia(t, 4)}; };
    r.LimitesCampos = [](const TqzTitulo& t, const QDate&) {
      Limites l{LimAgencia(t, 4), LimCarteira(t, 2)};
      if (Corresp(t, "320")) {
        l.push_back(LimNossoNumero(t, 9));
        l.push_back({QStringLiteral("a agência do correspondente"),
                     Conta(t).CodigoAgenciaCorrespondente, 2});
      } else {
        l.push_back(LimNossoNumero(t, Corresp(t, "422") ? 8 : 11));
      }
      // Checks whichever text GetCampoLivreCodigoBarra puts in the last seven positions before the
      // closing zero.
      if (Corresp(t, "229") || Corresp(t, "707"))
        l.push_back(LimCedente(t, 7));
      else
        l.push_back(LimConta(t, 7));
      return l;
    };
    return r;
  }();
  return regras;
}

}  // namespace cobranca
