// Caixa Econômica Federal: the 17-digit our number (its first two digits the kind of
// collection and who issues) spread over the free field with the beneficiary's code.
#include "bank_slips/rules/Bancos.h"
#include "bank_slips/rules/ArquivosCaixa.h"

namespace cobranca {
using namespace bancos;

namespace {

// The digit covers all 17 positions, including the two leading ones that the free field moves
// elsewhere.
QString Digito(const TqzTitulo& t) { return Modulo11(F(t.NossoNumero, 17), 9); }

// Gives the abbreviation printed on the slip for the title's kind of document.
QString Especie(TEspecieDocumento e) {
  switch (e) {
    case edApoliceSeguro:
      return QStringLiteral("AP");
    case edCheque:
      return QStringLiteral("CH");
    case edDuplicataMercantil:
      return QStringLiteral("DM");
    case edDuplicataMercantialIndicacao:
      return QStringLiteral("DMI");
    case edDuplicataRural:
      return QStringLiteral("DR");
    case edDuplicataServico:
      return QStringLiteral("DS");
    case edDuplicataServicoIndicacao:
      return QStringLiteral("DSI");
    case edFatura:
      return QStringLiteral("FAT");
    case edLetraCambio:
      return QStringLiteral("LC");
    case edMensalidadeEscolar:
      return QStringLiteral("ME");
    case edNotaCreditoComercial:
      return QStringLiteral("NCC");
    case edNotaCreditoExportacao:
      return QStringLiteral("NCE");
    case edNotaCreditoIndustrial:
      return QStringLiteral("NCI");
    case edNotaCreditoRural:
      return QStringLiteral("NCR");
    case edNotaDebito:
      return QStringLiteral("ND");
    case edNotaPromissoria:
      return QStringLiteral("NP");
    case edNotaPromissoriaRural:
      return QStringLiteral("NPR");
    case edNotaSeguro:
      return QStringLiteral("NS");
    case edParcelaConsorcio:
      return QStringLiteral("PC");
    case edRecibo:
      return QStringLiteral("RC");
    case edTriplicataMercantil:
      return QStringLiteral("TM");
    case edTriplicataServico:
      return QStringLiteral("TS");
    // A kind without an abbreviation leaves the slip's field empty instead of raising an error.
    default:
      return QString();
  }
}

}  // namespace

const TqzRegrasBanco& RegrasBanco104() {
  // Built once, on the first call. ArquivosCnab receives a text and a byte function for each
  // direction, the two kinds that GerarRemessa and LerRetorno choose between.
  static const TqzRegrasBanco regras = [] {
    TqzRegrasBanco r;
    r.Codigo = QStringLiteral("104");
    r.GetNomeBanco = [] { return QStringLiteral("Caixa Econ. Federal"); };
    r.GetCampoLivreCodigoBarra = [](const TqzTitulo& t, const QDate&) {
      const QString n = F(t.NossoNumero, 17);
      const TqzCedente& c = t.Cedente;
      // Both forms fill 7 positions: a 7-digit code alone, or a 6-digit code followed by its check
      // digit. The reordering below relies on that width.
      const QString b = c.Cedente7posicoes ? F(c.CodigoCedente, 7)
                                           : F(c.CodigoCedente, 6) + F(c.DigitoCodigoCedente, 1);
      // The first two digits are moved in between the groups of the rest. For 24123456789012345
      // the part after b is 123, 2, 456, 4, 789012345. With b this makes 7 + 17 = 24 positions.
      const QString s = b + n.mid(2, 3) + n.mid(0, 1) + n.mid(5, 3) + n.mid(1, 1) + n.mid(8, 9);
      // The last digit covers the 24 positions in their new order, so it must be computed after
      // the reordering; it brings the field to 25.
      return s + Modulo11(s, 9);
    };
    r.CalcularDigitoNossoNumero = [](const TqzTitulo& t, const QDate&) { return Digito(t); };
    r.FormatarBoleto = [](const TqzTitulo& t, const QDate&, QString& ag, QString& nn,
                          QString& carteira, QString& especie, QString& uso) {
      const TqzCedente& c = t.Cedente;
      // Cedente7posicoes must select the same width here, in the free field and in both sets of
      // limits, or a code could pass the check and not fit.
      ag = Ag(t) + u'/' + F(c.CodigoCedente, c.Cedente7posicoes ? 7 : 6) + u'-' +
           c.DigitoCodigoCedente;
      nn = F(t.NossoNumero, 17) + u'-' + Digito(t);
      carteira = Feb(t.Carteira, 2);
      especie = Especie(t.EspecieDocumento);
      uso = Aparar(Conta(t).UsoBanco);
    };
    // The CNAB240 and CNAB400 remittance writer and return reader.
    ArquivosCnab(r, arquivos::GerarRemessa104, arquivos::LerRetorno104,
                 arquivos::GravarArquivoRemessa104, arquivos::LerArquivoRetorno104);
    // The widths of the texts the slip prints.
    r.LimitesImpressos = [](const TqzTitulo& t, const QDate&) {
      return Limites{LimAgencia(t, 4), LimCedente(t, t.Cedente.Cedente7posicoes ? 7 : 6),
                     LimNossoNumero(t, 17), LimCarteira(t, 2)};
    };
    r.LimitesCampos = [](const TqzTitulo& t, const QDate&) {
      // Agency and Carteira are limited only for print, since the free field carries neither.
      return Limites{LimNossoNumero(t, 17), LimCedente(t, t.Cedente.Cedente7posicoes ? 7 : 6)};
    };
    return r;
  }();
  return regras;
}

}  // namespace cobranca
