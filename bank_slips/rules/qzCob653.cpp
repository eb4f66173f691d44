// Banco Indusval (Voiter): our number and the company's code at the bank.
#include "bank_slips/rules/Bancos.h"
#include "bank_slips/rules/Cnab400Itau.h"

namespace cobranca {
using namespace bancos;

namespace {
// F zero-fills a short number before the sum, so 1234 is weighed as 00001234: 8 + 3 + 4 + 1 = 16,
// digit 4. A letter survives F and makes Modulo10 raise ErroConversao.
QString Digito(const TqzTitulo& t) { return Modulo10(F(t.NossoNumero, 8)); }
}  // namespace

// The rules are built on the first call and kept for the life of the program; later calls return
// the same object.
const TqzRegrasBanco& RegrasBanco653() {
  static const TqzRegrasBanco regras = [] {
    TqzRegrasBanco r;
    r.Codigo = QStringLiteral("653");
    r.GetNomeBanco = [] { return QStringLiteral("Banco Indusval S. A. - Voiter"); };
    r.GetCampoLivreCodigoBarra = [](const TqzTitulo& t, const QDate&) {
      // The widths must add up to the 25 digits CodigoBarra demands: 5 + 8 + 8 + 4.
      return QStringLiteral("30000") + F(t.NossoNumero, 8) + F(t.Cedente.CodigoEmpresaBanco, 8) +
             QStringLiteral("0000");
    };
    r.CalcularDigitoNossoNumero = [](const TqzTitulo& t, const QDate&) { return Digito(t); };
    r.FormatarBoleto = [](const TqzTitulo& t, const QDate&, QString& ag, QString& nn,
                          QString& carteira, QString& especie, QString& uso) {
      ag = Ag(t) + u'/' + F(t.Cedente.CodigoCedente, 9) + u'-' + t.Cedente.DigitoCodigoCedente;
      nn = F(t.NossoNumero, 8);
      carteira = F(t.Carteira, 3);
      EspecieDM(especie);
      uso = Aparar(Conta(t).UsoBanco);
    };
    // The CNAB400 remittance writer and return reader.
    ArquivosCnab(r, arquivos::GerarRemessa653, arquivos::LerRetorno653,
                 arquivos::GravarArquivoRemessa653, arquivos::LerArquivoRetorno653);
    // The widths of the texts the slip prints.
    r.LimitesImpressos = [](const TqzTitulo& t, const QDate&) {
      return Limites{LimAgencia(t, 4), LimCedente(t, 9), LimNossoNumero(t, 8), LimCarteira(t, 3)};
    };
    r.LimitesCampos = [](const TqzTitulo& t, const QDate&) {
      // Both values enter the free field through F, which would silently keep only their last 8
      // characters.
      return Limites{
          LimNossoNumero(t, 8),
          {QStringLiteral("o código da empresa no banco"), t.Cedente.CodigoEmpresaBanco, 8}};
    };
    return r;
  }();
  return regras;
}

}  // namespace cobranca
