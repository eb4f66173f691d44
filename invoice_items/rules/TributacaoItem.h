// Tax computations of an incoming item over plain values: the relieved ICMS, the
// relief decision of the stock-item editor, the DIFAL rate difference, base and
// value, and the DIFAL sharing between origin and destination states. No window and
// no database: the editors read their fields and look-ups, call these and write the
// results back.
//
// A divisor that a rate can bring to zero or below (a rate of 100 % or more) is
// refused with ErroTributacao, whose text the editor shows; nothing here answers an
// infinity.
#pragma once

#include "platform/money/Money.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <stdexcept>

namespace tributacao {

// A tax computation that cannot be carried out with the values given.
class ErroTributacao : public std::runtime_error {
 public:
  explicit ErroTributacao(const QString& mensagem)
      : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem) {}
  const QString& mensagem() const { return mensagem_; }

 private:
  QString mensagem_;
};

// ---------------------------------------------------------------------------
// Relieved ICMS

struct ICMSDesonerado {
  money::Money icms;
  money::Money desonerado;
};

// ICMS = (base − base × reduction / 100) × rate / 100; relieved = base × rate / 100 −
// that ICMS, taken before rounding; both rounded to the cent, halves to the even cent.
ICMSDesonerado CalculaValorICMSDesonerado(money::Money base, money::Rate aliquota,
                                          money::Rate reducao);

// What the relief computation of an item reads. The caller resolves the look-ups:
// whether the company has the ICMS benefit registered for the situation, and the
// adjustment code (the item's own when it has one, else the one of the company's
// state and entry category).
struct EntradaDesoneracao {
  QString metodo;                    // calculo_faturamento: "METODO_M", "METODO_E", ...
  int tipoTributacao = 0;            // tax type of the item's ICMS situation
  int diferimento = 0;               // the situation's deferral flag
  int tipoReducao = 0;               // the situation's reduction type
  int resolucao = 0;                 // POSSUI_RESOLUCAO_ICMS_SEFAZ
  bool exigeBeneficio = false;       // the invoice's EXIGE_BENEFICIO_FISCAL_ICMS = 1
  bool beneficioCadastrado = false;  // the company has the benefit for the situation
  QString suframa;                   // registration; empty is none
  QDateTime dataEntrada;
  QDateTime validadeSuframa;  // invalid: no validity
  bool orgaoPublico = false;
  money::Rate aliquotaDesoneracao;
  money::Rate reducaoICMS;
  money::Money baseICMS;
  money::Money mercadoria;
  QString codigoAjuste;  // the adjustment code to write with motive 9
  // The item's relief as it stands.
  money::Money valor;
  std::optional<int> motivo;
  QString codigoAjusteAtual;
};

struct Desoneracao {
  money::Money valor;
  std::optional<int> motivo;  // 7 SUFRAMA, 8 public body, 9 other; empty is null
  QString codigoAjuste;       // empty is null
  bool liberaValor = false;   // every recomputation withdraws the manual release
};

// The relief of an item by the installation's invoicing method, the ICMS tax type,
// the registered benefit, the resolution flag and the invoice's SUFRAMA and
// public-body status. Values are rounded to the cent, halves away from zero, as the
// item's column keeps them. A gross-up with a relief rate of 100 % or more is refused.
Desoneracao CalculaDesoneracao(const EntradaDesoneracao& e);

// ---------------------------------------------------------------------------
// DIFAL

// |rate − origin-state rate|.
money::Rate CalculaPercentualDifal(money::Rate aliquotaICMS, money::Rate aliquotaOrigem);

// The DIFAL base. Form "U" (single base): m. Form "D" and any other form (double
// base, the tax inside its own base): (m − m × orig / 100) / (1 − int / 100), as the
// DIFAL tab reads every form other than "U". A released
// base comes back as given. Rounded to the cent, halves away from zero. A negative
// rate, or an internal rate of 100 % or more, is refused.
money::Money CalculaBaseDifal(const QString& forma, money::Money mercadoria,
                              money::Rate diferencial, money::Rate aliquotaOrigem,
                              money::Rate aliquotaInterna, bool liberaBase, money::Money baseAtual);

// The DIFAL value over a base. Form "U": base × diff / 100; any other form:
// base × int / 100 − m × orig / 100. Rounded to the cent, halves away from zero; rates checked
// as for the base.
money::Money CalculaValorDifal(const QString& forma, money::Money mercadoria,
                               money::Rate diferencial, money::Rate aliquotaOrigem,
                               money::Rate aliquotaInterna, money::Money base);

struct BaseValorDifal {
  money::Money base;
  money::Money valor;
};
// The base, then the value over that base.
BaseValorDifal CalculaBaseValorDifal(const QString& forma, money::Money mercadoria,
                                     money::Rate diferencial, money::Rate aliquotaOrigem,
                                     money::Rate aliquotaInterna, bool liberaBase,
                                     money::Money baseAtual);

// What the DIFAL tab's computation reads (a null percentage is passed as 0).
struct EntradaPartilhaDifal {
  QString forma;
  money::Money mercadoria;
  money::Rate destino;  // DIFAL_ALIQUOTA_ICMS_DESTINO
  money::Rate interestadual;
  money::Rate reducaoDestino;
  money::Rate partilha;  // destination's share
  money::Rate pobreza;   // poverty fund
};

struct PartilhaDifal {
  // The percentages as written back: a share of 0 becomes 100, a poverty rate not
  // above 0 becomes 0.
  money::Rate partilha;
  money::Rate pobreza;
  // False when the merchandise value is not above 0: the tab's values stay as they
  // are (the members below are then not to be written).
  bool calculado = false;
  money::Money baseDestino;  // written only when baseCalculada
  bool baseCalculada = false;
  money::Money valorInicio;
  money::Money valorDestino;
  money::Money valorPobreza;
};

// The DIFAL sharing of the tab "DIFAL". Amounts rounded to the cent, halves to the
// even cent, step by step; the reduced destination base of form "U" is rounded as the
// database rounds (halves away from zero). The gross-up of the other forms divides by
// 1 − k; a destination rate of 100 % or more (k would reach 1) is refused.
PartilhaDifal CalculaDifalPartilha(const EntradaPartilhaDifal& e);

}  // namespace tributacao
