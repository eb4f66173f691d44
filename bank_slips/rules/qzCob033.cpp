// Santander: an our number of more than 7 characters takes the 12-digit form.
#include "bank_slips/rules/Bancos.h"

namespace cobranca {
using namespace bancos;

namespace {
// Seven characters still take the short form; an eighth switches the number to width 12.
bool Longo(const TqzTitulo& t) { return t.NossoNumero.size() > 7; }
QString NossoNumero(const TqzTitulo& t) { return F(t.NossoNumero, Longo(t) ? 12 : 7); }
// Uses the width chosen by Longo, so the digit is computed over 7 or 12 characters, as printed.
QString Digito(const TqzTitulo& t) { return Modulo11(NossoNumero(t), 9); }
}  // namespace

const TqzRegrasBanco& RegrasBanco033() {
  static const TqzRegrasBanco regras = [] {
    TqzRegrasBanco r;
    r.Codigo = QStringLiteral("033");
    r.GetNomeBanco = [] { return QStringLiteral("Santander"); };
    r.GetCampoLivreCodigoBarra = [](const TqzTitulo& t, const QDate&) {
      const QString nn =
          Longo(t) ? F(t.NossoNumero, 12) : QStringLiteral("00000") + F(t.NossoNumero, 7);
      // 1 + 7 + 12 + 1 + 1 + 3 gives the 25 positions of the free field. The short number gets
      // five zeros in front so that both forms take 12.
      return u'9' + F(t.Cedente.CodigoCedente, 7) + nn + Digito(t) + u'0' + F(t.Carteira, 3);
    };
    r.CalcularDigitoNossoNumero = [](const TqzTitulo& t, const QDate&) { return Digito(t); };
    r.FormatarBoleto = [](const TqzTitulo& t, const QDate&, QString& ag, QString& nn,
                          QString& carteira, QString& especie, QString& uso) {
      const QString& ced = t.Cedente.CodigoCedente;
      // The slip widens to 9 for a code longer than 7, while the free field keeps 7 positions.
      ag = Ag(t) + u'/' + F(ced, ced.size() > 7 ? 9 : 7);
      nn = NossoNumero(t) + u'-' + Digito(t);
      carteira = F(t.Carteira, 3);
      EspecieDM(especie);
      uso = Aparar(Conta(t).UsoBanco);
    };
    ArquivosIndisponiveis(r, r.Codigo, QStringLiteral("Santander"));
    // The widths of the texts the slip prints.
    r.LimitesImpressos = [](const TqzTitulo& t, const QDate&) {
      return Limites{LimAgencia(t, 4), LimCedente(t, 9), LimNossoNumero(t, 12), LimCarteira(t, 3)};
    };
    r.LimitesCampos = [](const TqzTitulo& t, const QDate&) {
      // The beneficiary code is held to 7 here, not the 9 allowed in print, because the barcode
      // has only 7 positions for it.
      return Limites{LimCedente(t, 7), LimNossoNumero(t, 12), LimCarteira(t, 3)};
    };
    return r;
  }();
  return regras;
}

}  // namespace cobranca
