// Fixed lists of the payment-modality editor.
#pragma once

#include <QString>

#include <optional>

namespace titulos {

struct ItemLista {
  const char* codigo;
  const char16_t* descricao;
};

// Citibank branches, in the order the branch look-up lists them (the names as the bank
// register has them).
inline constexpr ItemLista FiliaisCitibank[] = {
    {"001", u"SÃO PAULO"},      {"003", u"RIO DE JANEIRO"}, {"004", u"CAMPINAS"},
    {"006", u"RECIFE"},         {"007", u"SALVADOR"},       {"008", u"BRASILIA"},
    {"009", u"BELO HORIZONTE"}, {"010", u"CURITUBA"},       {"011", u"PORTO ALEGRE"},
    {"016", u"RIBEIRÃO PRETO"}, {"021", u"CAMPO GRANDE"},
};

// The branch name of a code; nothing for a code not in the list.
inline std::optional<QString> NomeFilialCitibank(const QString& codigo) {
  for (const auto& f : FiliaisCitibank)
    if (codigo == QLatin1String(f.codigo)) return QString::fromUtf16(f.descricao);
  return std::nullopt;
}

// Clearing houses of the account-credit group of the list-driven banks.
inline constexpr ItemLista CamarasBanrisul[] = {{"700", u"DOC"}, {"018", u"TED"}, {"009", u"PIX"}};
inline constexpr ItemLista CamarasSafra[] = {{"01", u"DOC"}, {"02", u"TED"}, {"03", u"CC"}};
inline constexpr ItemLista CamarasSofisaSicoob[] = {{"700", u"DOC"}, {"018", u"TED"}};

// Kinds of identifier a GPS payment carries ("Tipo documento").
inline constexpr ItemLista TiposDocumentoGps[] = {
    {"1", u"DEBCAD"},
    {"2", u"Referência"},
    {"3", u"CNPJ"},
    {"6", u"CEI"},
    {"7", u"NIT/PIS/PASEP"},
    {"8", u"Número do benefício"},
    {"9", u"Número do título de cobrança"},
};

// GPS payment codes with the kind of identifier each carries, ordered by that kind.
struct CodigoGps {
  int codigo;
  char tipoDocumento;
};
inline constexpr CodigoGps CodigosGps[] = {
    {1201, '1'}, {3204, '1'}, {4006, '1'}, {6440, '1'}, {6009, '2'}, {6106, '2'}, {6203, '2'},
    {6300, '2'}, {8001, '2'}, {8109, '2'}, {8133, '2'}, {8141, '2'}, {8150, '2'}, {8168, '2'},
    {8176, '2'}, {8206, '2'}, {8257, '2'}, {2003, '3'}, {2011, '3'}, {2020, '3'}, {2100, '3'},
    {2119, '3'}, {2305, '3'}, {2402, '3'}, {2437, '3'}, {2445, '3'}, {2500, '3'}, {2607, '3'},
    {2615, '3'}, {2631, '3'}, {2640, '3'}, {2909, '3'}, {2917, '3'}, {3000, '3'}, {4103, '3'},
    {4316, '3'}, {5037, '3'}, {5045, '3'}, {5053, '3'}, {5061, '3'}, {5088, '3'}, {5096, '3'},
    {5100, '3'}, {5118, '3'}, {5126, '3'}, {5134, '3'}, {6408, '3'}, {2208, '6'}, {2216, '6'},
    {2321, '6'}, {2429, '6'}, {2658, '6'}, {2682, '6'}, {2704, '6'}, {2712, '6'}, {2801, '6'},
    {2810, '6'}, {3107, '6'}, {6432, '6'}, {1007, '7'}, {1104, '7'}, {1120, '7'}, {1147, '7'},
    {1406, '7'}, {1457, '7'}, {1503, '7'}, {1554, '7'}, {1600, '7'}, {1651, '7'}, {1708, '7'},
    {6467, '7'}, {6459, '8'}, {9008, '8'}, {9016, '8'}, {4200, '9'}, {4308, '9'},
};

// The kind of identifier of a GPS code; nothing for a code not in the list.
inline std::optional<char> TipoDocumentoGps(int codigo) {
  for (const auto& c : CodigosGps)
    if (c.codigo == codigo) return c.tipoDocumento;
  return std::nullopt;
}

}  // namespace titulos
