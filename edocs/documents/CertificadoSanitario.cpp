/*
 * Chooses the page geometry for a print routine by its name and builds the form footers as
 * positioned text cells. A geometry row overlays the values the caller passes in, so what a row
 * leaves out stays as it was. The footers are table driven: a row pairs a content, a condition and
 * a position, vale drops the rows whose condition fails, and adiciona turns the rest into cells.
 * No state is kept between calls here; the footer data and the "DIVERSOS" decision live in
 * structures the caller owns, and that decision has to be made before a footer is built from it.
 */
#include "edocs/documents/CertificadoSanitario.h"

#include <QLocale>

#include "frame/routines/Funcoes.h"
#include "frame/routines/Rotinas.h"

namespace edocs {

namespace {

using L = LinhasPorPolegada;
using F = FontePadraoTexto;

// One row of a geometry table: the values it sets (0 and nullopt keep the current).
struct Geometria {
  int linhas = 0, colunas = 0;
  std::optional<L> lpp;
  std::optional<F> fonte;
};

// Overlays a row on g. With {51, 0, {}, {}} over 44 lines by 136 columns the result is 51 by 136,
// spacing and font untouched. Since 0 means "keep", a row cannot set a count to zero.
void aplica(GeometriaTexto& g, const Geometria& t) {
  if (t.linhas) g.linhas = t.linhas;
  if (t.colunas) g.colunas = t.colunas;
  if (t.lpp) g.lpp = *t.lpp;
  if (t.fonte) g.fonte = *t.fonte;
}

struct GeometriaRotina {
  const char* rotina;
  Geometria g;
};

// Applied over the 44 by 136 that geometriaCertificado sets first for guides, so a row with 0
// columns ends up with 136. The two guides that need the edible flag are handled in that function
// instead, because a static row cannot make the call.
const GeometriaRotina kGuias[] = {
    {"ex_impressao_guia_transito_bravek_para", {51, 0, {}, {}}},
    {"ex_impressao_guia_transito_dorvesk", {57, 155, L::Oito, F::S20cpp}},
    {"ex_ImpressaoGuiaTransitoDorveskUlmaro", {57, 155, L::Oito, F::S20cpp}},
    {"ex_impressao_guia_transito_dorvesk_parvelim", {57, 155, L::Oito, F::S20cpp}},
    {"ex_impressao_guia_transito_ulmaro", {0, 0, L::Seis, F::S20cpp}},
    {"ex_impressao_guia_transito_pradomar", {64, 160, L::Oito, F::S17cpp}},
    {"ex_impressao_guia_transito_lunterra", {51, 136, L::Seis, F::S17cpp}},
    {"ex_ImpressaoGuiaTransitoKelstro", {48, 133, L::Seis, F::S17cpp}},
    {"ex_impressao_guia_transito_vordalin", {64, 133, L::Oito, F::S17cpp}},
    {"ex_impressao_guia_transito_quenfar_vetrona", {48, 0, {}, {}}},
};

// Applied straight over the caller's geometry, with no defaults in between: a 0 or an empty
// optional here keeps what the window's printer had, unlike in kGuias.
const GeometriaRotina kCertificados[] = {
    {"ex_impressao_certificado_sanitario_lamendor", {51, 0, {}, {}}},
    {"ex_impressao_certificado_sanitario_bravek_para", {51, 0, {}, {}}},
    {"ex_impressao_certificado_sanitario_dorvesk", {57, 155, L::Oito, F::S20cpp}},
    {"ex_impressao_certificado_sanitario_vescal", {57, 155, L::Oito, F::S20cpp}},
    {"ex_impressao_certificado_sanitario_dorvesk_parvelim", {57, 155, L::Oito, F::S20cpp}},
    {"ex_ImpressaoCertificadoSanitarioDorveskUlmaro", {57, 155, L::Oito, F::S20cpp}},
    {"ex_impressao_certificado_sanitario_dorvesk_sotrumel", {57, 155, L::Oito, F::S20cpp}},
    {"ex_impressao_certificado_sanitario_pradomar", {64, 160, L::Oito, F::S17cpp}},
    {"ex_ImpressaoCertificadoSanitarioKelstro", {48, 133, L::Seis, F::S17cpp}},
    {"ex_impressao_certificado_sanitario_vordalin", {64, 133, L::Oito, F::S17cpp}},
    {"ex_impressao_certificado_sanitario_drumkal", {44, 136, L::Seis, F::S17cpp}},
    {"ex_impressao_certificado_sanitario_plonder", {48, 136, L::Seis, F::S17cpp}},
};

// Linear, case-sensitive search. The pointer refers to a static table, so it stays valid after the
// return; it is null when no row has the name.
template <size_t N>
const Geometria* procura(const GeometriaRotina (&tabela)[N], const QString& rotina) {
  for (const auto& t : tabela)
    if (rotina == QLatin1String(t.rotina)) return &t.g;
  return nullptr;
}

// A fixed locale keeps the decimal comma and the thousands dot whatever the regional settings of
// the machine are.
QLocale brasil() { return QLocale(QLocale::Portuguese, QLocale::Brazil); }

}  // namespace

GeometriaTexto geometriaCertificado(TipoDocumentoCertificado tipo, const QString& rotina,
                                    GeometriaTexto g, const std::function<int()>& comestivel,
                                    int& layoutComestivel) {
  const QString r = rotina.trimmed();
  if (tipo == TipoDocumentoCertificado::GuiaTransito) {
    // Set before the lookup, so a guide routine without a row still prints on 44 by 136, with the
    // caller's spacing and font.
    g.linhas = 44;
    g.colunas = 136;
    if (const Geometria* t = procura(kGuias, r)) {
      aplica(g, *t);
    } else if (r == QLatin1String("ex_impressao_guia_transito_drumkal")) {
      // The flag is stored before the geometry is chosen from it: non-zero gives 63 by 140, zero
      // gives 44 by 136. If the call throws, neither layoutComestivel nor the caller's geometry
      // has changed.
      layoutComestivel = comestivel();
      aplica(g, layoutComestivel != 0 ? Geometria{63, 140, L::Oito, F::S17cpp}
                                      : Geometria{44, 136, L::Seis, F::S17cpp});
    } else if (r == QLatin1String("ex_impressao_guia_transito_plonder")) {
      // The geometry is the same for both values of the flag; the call is still needed because it
      // fills layoutComestivel for the caller and may stop the print.
      layoutComestivel = comestivel();
      aplica(g, {44, 136, L::Seis, F::S17cpp});
    }
    return g;
  }
  // An unknown certificate routine changes just the line count; columns, spacing and font stay the
  // caller's.
  if (const Geometria* t = procura(kCertificados, r))
    aplica(g, *t);
  else
    g.linhas = 44;
  return g;
}

// One blank per character, so the length is kept: a CR LF pair becomes two blanks.
QString RemoveChar(const QString& linha) {
  QString s = linha;
  s.replace(QLatin1Char('\r'), QLatin1Char(' '));
  s.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return s;
}

// The _Ini values must be filled before the first call, as the decision compares them with that
// call's row. With A/X at first and B/X in the row the answer is false, since the destination is
// the same, and later rows do not reopen it.
void VerificaDiversos(EstadoDiversos& e, const QString& consignatario, const QString& destino) {
  e.Consignatario_Fim = consignatario;
  e.Destino_Fim = destino;
  // Stands after the two assignments so that the _Fim values keep following the current row once
  // the decision is frozen.
  if (e.ChecouDiversos) return;
  e.ImprimeDiversos = e.Consignatario_Ini != e.Consignatario_Fim && e.Destino_Ini != e.Destino_Fim;
  e.ChecouDiversos = true;
}

// 1234.5 becomes "1.234,500", nine characters, and gets six blanks before it.
QString pesoCertificado(double v) { return PreencheEsquerda(brasil().toString(v, 'f', 3), 15); }

// 1234.5 becomes "1.234,50", eight characters, and gets two blanks before it.
QString quantidadeCertificado(double v) {
  return PreencheEsquerda(brasil().toString(v, 'f', 2), 10);
}

namespace {

// What a footer row prints.
enum class Conteudo {
  Notas,
  Serie,
  TotalPeso,
  TotalQuantidade,
  Graus,
  PontoEmbarque,
  Remetente,
  Embarcador,
  OrigemSif,          // ESTABELECIMENTO_ORIGEM, "- S.I.F " and the SIF field
  OrigemDigitadaSif,  // the typed origin, else OrigemSif
  CidadeEmpresa,
  NomeEmpresa,
  Quenfar,
  Diversos,
  ConsignatarioIni,
  DiversosOuConsignatario,
  SifPlanta,
  SifPlantaENomeEmpresa,  // the plant's number, then the company's name at the same place
  NomeESifPlanta,
  MeioTransporte,
  RodoviarioMeio,
  MeioComRodoviario,  // preceded by "Rodoviário - " when the company prints its data
  Destino,
  DiversosOuDestino,
  HoraLacre,
  NumeroLacre,
  Vias,
  CidadeRelatorio,  // Q_Relatorio's CIDADE right-aligned in 24 and ","
  Data,             // day, month name, year: three cells
};

// Two complementary pairs over two independent flags. Giving two table rows opposite conditions
// lets one place on the form hold one of two texts.
enum class Condicao { Sempre, ComDados, SemDados, Diversos, SemDiversos };

// c2 and c3 serve Conteudo::Data alone, for the month and the year; the other contents use c1.
struct Posicao {
  int linha = 0;  // 0: not printed in this variant
  int c1 = 0, c2 = 0, c3 = 0;
};

// The switch has no default, so a compiler that checks enum switches can point out a new condition
// left unhandled. The final return covers values outside the enumeration.
bool vale(Condicao c, const RodapeCertificado& r) {
  switch (c) {
    case Condicao::Sempre:
      return true;
    case Condicao::ComDados:
      return r.imprimeDadosEmpresa;
    case Condicao::SemDados:
      return !r.imprimeDadosEmpresa;
    case Condicao::Diversos:
      return r.imprimeDiversos;
    case Condicao::SemDiversos:
      return !r.imprimeDiversos;
  }
  return false;
}

// No blank is put between the establishment and the dash. A missing column reads as an empty text,
// which leaves "- S.I.F " and the number.
QString origemSif(const RodapeCertificado& r) {
  return r.linha.value(QStringLiteral("ESTABELECIMENTO_ORIGEM")) + QStringLiteral("- S.I.F ") +
         r.sif;
}

// Appends the cells of one content. The line is absolute, while the column is shifted by r.col, so
// the whole footer can be moved sideways but not up or down.
void adiciona(CelulasTexto& out, const RodapeCertificado& r, Conteudo c, const Posicao& p) {
  if (p.linha == 0) return;
  auto celula = [&](int coluna, const QString& texto, const char* fonte = "comp17") {
    out.append({p.linha, r.col + coluna, texto, QString::fromLatin1(fonte)});
  };
  // The key must be upper case as in the hash. An absent column gives an empty text, and its cell
  // is still appended.
  const auto campo = [&](const char* nome) { return r.linha.value(QString::fromLatin1(nome)); };
  switch (c) {
    case Conteudo::Notas:
      return celula(p.c1, campo("NOTAS"));
    case Conteudo::Serie:
      return celula(p.c1, r.serie);
    case Conteudo::TotalPeso:
      return celula(p.c1, pesoCertificado(r.totalPeso));
    case Conteudo::TotalQuantidade:
      return celula(p.c1, quantidadeCertificado(r.totalQuantidade));
    case Conteudo::Graus:
      return celula(p.c1, r.grau1 + QLatin1Char(' ') + r.grau2);
    case Conteudo::PontoEmbarque:
      return celula(p.c1, campo("PONTO_EMBARQUE"));
    case Conteudo::Remetente:
      return celula(p.c1, campo("REMETENTE"));
    case Conteudo::Embarcador:
      return celula(p.c1, campo("EMBARCADOR"));
    case Conteudo::OrigemSif:
      return celula(p.c1, origemSif(r));
    case Conteudo::OrigemDigitadaSif:
      // A typed origin replaces the whole text, the "- S.I.F " part and the number included.
      return celula(p.c1,
                    r.estabelecimentoOrigem.isEmpty() ? origemSif(r) : r.estabelecimentoOrigem);
    case Conteudo::CidadeEmpresa:
      return celula(p.c1, r.cidadeEmpresa);
    case Conteudo::NomeEmpresa:
      return celula(p.c1, r.nomeEmpresa);
    case Conteudo::Quenfar:
      return celula(p.c1, QStringLiteral("QUENFAR"));
    case Conteudo::Diversos:
      return celula(p.c1, QStringLiteral("DIVERSOS"));
    case Conteudo::ConsignatarioIni:
      return celula(p.c1, r.consignatarioIni);
    case Conteudo::DiversosOuConsignatario:
      return celula(p.c1, r.imprimeDiversos ? QStringLiteral("DIVERSOS") : r.consignatarioIni);
    case Conteudo::SifPlanta:
      return celula(p.c1, QStringLiteral("S.I.F. ") + r.sifPlanta);
    case Conteudo::SifPlantaENomeEmpresa:
      celula(p.c1, QStringLiteral("S.I.F. ") + r.sifPlanta);
      return celula(p.c1, r.nomeEmpresa);
    case Conteudo::NomeESifPlanta:
      return celula(p.c1, r.nomePlanta + QStringLiteral(" - S.I.F. ") + r.sifPlanta);
    case Conteudo::MeioTransporte:
      return celula(p.c1, r.meioTransporte);
    case Conteudo::RodoviarioMeio:
      return celula(p.c1, QStringLiteral("Rodoviário - ") + r.meioTransporte);
    case Conteudo::MeioComRodoviario:
      return celula(p.c1, (r.imprimeDadosEmpresa ? QStringLiteral("Rodoviário - ") : QString()) +
                              r.meioTransporte);
    case Conteudo::Destino:
      return celula(p.c1, campo("DESTINO"));
    case Conteudo::DiversosOuDestino:
      return celula(p.c1, r.imprimeDiversos ? QStringLiteral("DIVERSOS") : campo("DESTINO"));
    case Conteudo::HoraLacre:
      // An invalid time formats as an empty text, so a seal hour that was not set leaves the place
      // blank.
      return celula(p.c1, r.horaLacre.toString(QStringLiteral("hh:mm:ss")));
    case Conteudo::NumeroLacre:
      return celula(p.c1, r.numeroLacre);
    case Conteudo::Vias:
      // Zero-padded to two digits: 3 prints "03", 12 prints "12".
      return celula(p.c1, QStringLiteral("%1").arg(r.vias, 2, 10, QLatin1Char('0')));
    case Conteudo::CidadeRelatorio:
      // Aligning the name to the right keeps the comma at the same column for cities of up to 24
      // characters.
      return celula(p.c1, PreencheEsquerda(campo("CIDADE"), 24) + QLatin1Char(','), "normal");
    case Conteudo::Data:
      // Separate cells let day, month and year land on separate places of the form; hoje must be a
      // valid date for them to have a meaning.
      celula(p.c1, r.hoje.toString(QStringLiteral("dd")), "normal");
      celula(p.c2, NomeMes(r.hoje.month()), "normal");
      return celula(p.c3, r.hoje.toString(QStringLiteral("yyyy")), "normal");
  }
}

// The Quenfar forms: certificate A, certificate C, guide A, guide C.
struct LinhaQuenfar {
  Conteudo conteudo;
  Condicao condicao;
  // Indexed by the variant: 0 and 1 are the certificate, 2 and 3 the guide, the odd number being
  // the one metodoC selects. A new row must keep this order.
  Posicao pos[4];
};

using C = Conteudo;
using K = Condicao;
const LinhaQuenfar kQuenfar[] = {
    {C::Notas, K::Sempre, {{23, 32}, {23, 24}, {23, 32}, {23, 25}}},
    {C::Serie, K::Sempre, {{23, 60}, {23, 44}, {23, 60}, {23, 55}}},
    {C::TotalPeso, K::Sempre, {{23, 76}, {23, 66}, {23, 76}, {23, 71}}},
    {C::TotalQuantidade, K::Sempre, {{23, 97}, {23, 87}, {23, 97}, {23, 92}}},
    {C::Graus, K::Sempre, {{23, 113}, {23, 103}, {23, 113}, {23, 107}}},
    {C::PontoEmbarque, K::Sempre, {{}, {26, 31}, {}, {24, 31}}},
    {C::Remetente, K::Sempre, {{}, {26, 95}, {}, {24, 95}}},
    {C::Embarcador, K::Sempre, {{}, {28, 97}, {}, {26, 97}}},
    {C::OrigemSif, K::Sempre, {{}, {}, {}, {26, 41}}},
    {C::CidadeEmpresa, K::ComDados, {{26, 37}, {26, 37}, {26, 37}, {26, 37}}},
    {C::NomeEmpresa, K::ComDados, {{26, 103}, {26, 103}, {26, 103}, {26, 103}}},
    {C::Quenfar, K::Sempre, {{27, 33}, {27, 25}, {27, 33}, {25, 28}}},
    {C::Diversos, K::Diversos, {{27, 103}, {27, 89}, {27, 103}, {25, 98}}},
    {C::ConsignatarioIni, K::SemDiversos, {{26, 95}, {27, 99}, {27, 103}, {25, 98}}},
    {C::SifPlanta, K::ComDados, {{28, 47}, {28, 47}, {28, 47}, {28, 47}}},
    {C::NomeEmpresa, K::ComDados, {{28, 103}, {28, 103}, {28, 103}, {28, 103}}},
    {C::MeioTransporte, K::SemDados, {{29, 35}, {29, 28}, {28, 35}, {27, 30}}},
    {C::RodoviarioMeio, K::ComDados, {{29, 39}, {29, 39}, {29, 39}, {29, 39}}},
    {C::Diversos, K::Diversos, {{29, 96}, {29, 96}, {27, 92}, {27, 92}}},
    {C::Destino, K::SemDiversos, {{29, 96}, {29, 92}, {29, 96}, {27, 92}}},
    {C::HoraLacre, K::Sempre, {{30, 47}, {30, 38}, {30, 47}, {28, 40}}},
    {C::NumeroLacre, K::Sempre, {{30, 100}, {30, 89}, {30, 100}, {28, 96}}},
    {C::Vias, K::Sempre, {{31, 87}, {31, 79}, {31, 87}, {29, 80}}},
    {C::CidadeRelatorio, K::Sempre, {{}, {}, {}, {32, 25}}},
    {C::Data,
     K::Sempre,
     {{34, 94, 106, 135}, {34, 87, 97, 122}, {34, 94, 106, 135}, {32, 77, 95, 126}}},
};

// variante indexes pos without a check and must be 0 to 3. An empty ajuste leaves the table's
// positions as they are.
CelulasTexto quenfar(const RodapeCertificado& r, int variante,
                     const std::function<Posicao(Conteudo, Posicao)>& ajuste = {}) {
  CelulasTexto out;
  for (const LinhaQuenfar& l : kQuenfar) {
    if (!vale(l.condicao, r)) continue;
    const Posicao p = ajuste ? ajuste(l.conteudo, l.pos[variante]) : l.pos[variante];
    adiciona(out, r, l.conteudo, p);
  }
  return out;
}

struct LinhaFixa {
  Conteudo conteudo;
  Condicao condicao;
  Posicao pos;
};

template <size_t N>
CelulasTexto fixa(const RodapeCertificado& r, const LinhaFixa (&tabela)[N]) {
  CelulasTexto out;
  for (const LinhaFixa& l : tabela)
    if (vale(l.condicao, r)) adiciona(out, r, l.conteudo, l.pos);
  return out;
}

// Serves both the certificate and the guide. The two rows at 43/41 have opposite conditions, so
// one of them prints. The table has no rows for the weight and quantity totals.
const LinhaFixa kPradomar[] = {
    {C::Notas, K::Sempre, {38, 25}},
    {C::Serie, K::Sempre, {38, 83}},
    {C::Graus, K::Sempre, {38, 135}},
    {C::PontoEmbarque, K::Sempre, {41, 34}},
    {C::Remetente, K::Sempre, {41, 101}},
    {C::DiversosOuConsignatario, K::Sempre, {42, 103}},
    {C::OrigemSif, K::SemDados, {43, 41}},
    {C::SifPlantaENomeEmpresa, K::ComDados, {43, 41}},
    {C::Embarcador, K::Sempre, {43, 100}},
    {C::MeioComRodoviario, K::Sempre, {44, 33}},
    {C::DiversosOuDestino, K::Sempre, {44, 98}},
    {C::HoraLacre, K::Sempre, {45, 48}},
    {C::NumeroLacre, K::Sempre, {46, 30}},
    {C::Vias, K::Sempre, {47, 99}},
    {C::CidadeRelatorio, K::Sempre, {51, 68}},
    {C::Data, K::Sempre, {51, 114, 125, 151}},
};

// The means of transport moves from column 27 to 39 when it carries the "Rodoviário - " prefix.
// The consignee and the destination need one row apiece, as their contents choose between
// "DIVERSOS" and the value themselves.
const LinhaFixa kLunterra[] = {
    {C::Notas, K::Sempre, {24, 25}},
    {C::Serie, K::Sempre, {24, 55}},
    {C::TotalPeso, K::Sempre, {24, 71}},
    {C::TotalQuantidade, K::Sempre, {24, 89}},
    {C::Graus, K::Sempre, {24, 107}},
    {C::PontoEmbarque, K::Sempre, {27, 28}},
    {C::Remetente, K::Sempre, {27, 88}},
    {C::Embarcador, K::Sempre, {29, 90}},
    {C::OrigemDigitadaSif, K::Sempre, {29, 36}},
    {C::CidadeEmpresa, K::ComDados, {29, 37}},
    {C::NomeEmpresa, K::ComDados, {29, 103}},
    {C::NomeESifPlanta, K::Sempre, {28, 26}},
    {C::DiversosOuConsignatario, K::Sempre, {28, 90}},
    {C::SifPlanta, K::ComDados, {29, 47}},
    {C::NomeEmpresa, K::ComDados, {29, 103}},
    {C::MeioTransporte, K::SemDados, {30, 27}},
    {C::RodoviarioMeio, K::ComDados, {30, 39}},
    {C::DiversosOuDestino, K::Sempre, {30, 87}},
    {C::HoraLacre, K::Sempre, {31, 38}},
    {C::NumeroLacre, K::Sempre, {31, 89}},
    {C::Vias, K::Sempre, {32, 78}},
    {C::CidadeRelatorio, K::Sempre, {35, 28}},
    {C::Data, K::Sempre, {35, 73, 96, 121}},
};

}  // namespace

CelulasTexto ImprimeTotaisCertificadoSanitario(const RodapeCertificado& r, bool metodoC) {
  return quenfar(r, metodoC ? 1 : 0);
}

CelulasTexto ImprimeTotaisGuiaTransitoQuenfar(const RodapeCertificado& r, bool metodoC) {
  return quenfar(r, metodoC ? 3 : 2);
}

// The Quenfar guide's contents on the Vetrona form: the totals one line lower (line 24),
// the rest of the body following them, the date on line 34 in both variants, and in
// variant C the city before the date on the same line.
CelulasTexto ImprimeTotaisGuiaTransitoQuenfarVetrona(const RodapeCertificado& r, bool metodoC) {
  return quenfar(r, metodoC ? 3 : 2, [](Conteudo c, Posicao p) {
    if (p.linha == 0) return p;
    if (c == Conteudo::Data || c == Conteudo::CidadeRelatorio)
      p.linha = 34;
    else
      p.linha += 1;
    return p;
  });
}

CelulasTexto ImprimeTotaisCertificadoSanitarioPradomar(const RodapeCertificado& r) {
  return fixa(r, kPradomar);
}

// Same table as the certificate, so a change to kPradomar moves both documents.
CelulasTexto ImprimeTotaisGuiaTransitoPradomar(const RodapeCertificado& r) {
  return fixa(r, kPradomar);
}

CelulasTexto ImprimeTotaisGuiaTransitoLunterra(const RodapeCertificado& r) {
  return fixa(r, kLunterra);
}

}  // namespace edocs
