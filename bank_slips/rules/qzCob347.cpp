// Sudameris.
#include "bank_slips/rules/Bancos.h"

namespace cobranca {
using namespace bancos;

namespace {
// Supplies bank 347's rules with two separate digits. One, over wallet and our number, is what
// CalcularDigitoNossoNumero returns; the other ties our number, agency and beneficiary together
// and goes into both the free field and the slip's agency text. The our number itself prints
// without a digit.
QString Digito(const TqzTitulo& t) { return Modulo11(F(t.Carteira, 2) + F(t.NossoNumero, 6), 9); }
// The digit of our number, agency and beneficiary in the free field and on the slip.
QString DigitoCampo(const TqzTitulo& t) {
  // The input is 13 + 4 + 7 = 24 positions with the our number first, whereas the free field puts
  // it last: 4 + 7 + 1 + 13 = 25. Keep the two orders apart.
  return Modulo10(F(t.NossoNumero, 13) + Ag(t) + F(t.Cedente.CodigoCedente, 7));
}
}  // namespace

const TqzRegrasBanco& RegrasBanco347() {
  static const TqzRegrasBanco regras = [] {
    TqzRegrasBanco r;
    r.Codigo = QStringLiteral("347");
    r.GetNomeBanco = [] { return QStringLiteral("SUDAMERIS"); };
    r.GetCampoLivreCodigoBarra = [](const TqzTitulo& t, const QDate&) {
      return Ag(t) + F(t.Cedente.CodigoCedente, 7) + DigitoCampo(t) + F(t.NossoNumero, 13);
    };
    r.CalcularDigitoNossoNumero = [](const TqzTitulo& t, const QDate&) { return Digito(t); };
    r.FormatarBoleto = [](const TqzTitulo& t, const QDate&, QString& ag, QString& nn,
                          QString& carteira, QString& especie, QString& uso) {
      ag = Ag(t) + u'.' + F(t.Cedente.CodigoCedente, 7) + u'.' + DigitoCampo(t);
      nn = F(t.NossoNumero, 13);
      carteira = Feb(t.Carteira, 2);
      // Maps the document kind to its printed code; a kind not listed leaves the text empty, so
      // nothing from an earlier slip stays in the caller's string.
      switch (t.EspecieDocumento) {
        case edDuplicataMercantil:
        case edDuplicataMercantialIndicacao:
          especie = QStringLiteral("01");
          break;
        case edDuplicataServico:
        case edDuplicataServicoIndicacao:
          especie = QStringLiteral("08");
          break;
        case edNotaSeguro:
          especie = QStringLiteral("03");
          break;
        case edRecibo:
          especie = QStringLiteral("05");
          break;
        default:
          especie.clear();
      }
      uso = Aparar(Conta(t).UsoBanco);
    };
    ArquivosIndisponiveis(r, r.Codigo, QStringLiteral("SUDAMERIS"), true);
    // The widths of the texts the slip prints.
    r.LimitesImpressos = [](const TqzTitulo& t, const QDate&) {
      return Limites{LimAgencia(t, 4), LimCedente(t, 7), LimNossoNumero(t, 13), LimCarteira(t, 2)};
    };
    r.LimitesCampos = [](const TqzTitulo& t, const QDate&) {
      return Limites{LimAgencia(t, 4), LimCedente(t, 7), LimNossoNumero(t, 13)};
    };
    return r;
  }();
  return regras;
}

}  // namespace cobranca
