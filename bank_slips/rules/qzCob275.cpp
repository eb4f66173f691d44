// Banco Real: the digit of 356; the free field carries the account's own digit.
#include "bank_slips/rules/Bancos.h"

namespace cobranca {
using namespace bancos;

const TqzRegrasBanco& RegrasBanco275() {
  static const TqzRegrasBanco regras = [] {
    TqzRegrasBanco r;
    r.Codigo = QStringLiteral("275");
    r.GetNomeBanco = [] { return QStringLiteral("Banco Real S.A."); };
    r.GetCampoLivreCodigoBarra = [](const TqzTitulo& t, const QDate&) {
      const TqzContaBancaria& c = Conta(t);
      return Ag(t) + F(c.NumeroConta, 7) + F(c.DigitoConta, 1) + F(t.NossoNumero, 13);
    };
    r.CalcularDigitoNossoNumero = [](const TqzTitulo& t, const QDate&) {
      return DigitoGrupo275(t);
    };
    r.FormatarBoleto = [](const TqzTitulo& t, const QDate&, QString& ag, QString& nn,
                          QString& carteira, QString& especie, QString& uso) {
      const TqzContaBancaria& c = Conta(t);
      ag = Ag(t) + u'/' + F(c.NumeroConta, 7) + u'-' + c.DigitoConta;
      nn = F(t.NossoNumero, 15) + u'-' + DigitoGrupo275(t);
      carteira = F(t.Carteira, 1);
      especie.clear();
      uso = Aparar(c.UsoBanco);
    };
    // The files' messages have always named the bank 356.
    ArquivosIndisponiveis(r, QStringLiteral("356"), QStringLiteral("Banco Real S.A."));
    // The widths of the texts the slip prints.
    r.LimitesImpressos = [](const TqzTitulo& t, const QDate&) {
      return Limites{LimAgencia(t, 4), LimConta(t, 7), LimNossoNumero(t, 15), LimCarteira(t, 1)};
    };
    r.LimitesCampos = [](const TqzTitulo& t, const QDate&) {
      return Limites{LimAgencia(t, 4), LimConta(t, 7), LimNossoNumero(t, 13)};
    };
    return r;
  }();
  return regras;
}

}  // namespace cobranca
