// The rules of a payable title's payment-modality records that need no window: the
// checks a record passes before it is stored, the "Valor Carteira" of the title, the
// rounding limits are compared with, and the CPF and CNPJ check digits.
#pragma once

#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantHash>

#include <functional>
#include <optional>

#include "platform/money/Money.h"
#include "platform/widgets/Dialogs.h"

namespace modalidade {

// An amount rounded to the cent, halves to the even cent, from the value's decimal
// text (a floating-point value by its shortest text, so 0.295 rounds as written, to
// 0.30, and 0.125 to 0.12). Empty and non-numeric values count as 0.
money::Money ArredondaValor(const QVariant& valor);

// The record as the checks read and change it: fields by name, compared without
// regard to case. `alterados` names the fields the checks wrote.
class Registro {
 public:
  QVariant valor(const QString& campo) const;
  QString texto(const QString& campo) const;  // "" for null
  // Null or an empty text.
  bool vazio(const QString& campo) const;
  void poe(const QString& campo, const QVariant& v);
  // A value as read, not counted as written.
  void carrega(const QString& campo, const QVariant& v) { campos_.insert(campo.toUpper(), v); }
  void limpa(const QString& campo) { poe(campo, QVariant()); }
  const QVariantHash& campos() const { return campos_; }
  const QSet<QString>& alterados() const { return alterados_; }

 private:
  QVariantHash campos_;
  QSet<QString> alterados_;
};

// Where a refusal puts the focus: the value or the launch form of the modality editor.
enum class Foco { Nenhum, Valor, FormaLancamento };

struct Recusa {
  widgets::MsgIcon icone;
  QString mensagem;
  Foco foco = Foco::Nenhum;
};

// What the checks read beside the record, taken at the moment of the check.
struct ContextoGravacao {
  bool inserindo = true;
  money::Money valorAnterior;  // the stored VALOR of the record being changed
  // The title's records as stored: launched minus rejected, minus those already paid.
  money::Money totalLancado;
  money::Money valorLiquidoTitulo;
  money::Money valorTitulo, valorAbertoTitulo, valorAtualizadoTitulo;
  bool validarCnpjCpf = false;
  QString leiautePagfor;  // the modality editor's
  // The modality editor's bar-code field grid into the record (todosCampos true).
  std::function<void(bool)> setaValorCampoBoleto;
};

// The checks of a record about to be stored, in their order; the first refusal is
// returned. Values the steps before a refusal changed stay changed in the record.
std::optional<Recusa> verificaGravacao(Registro& r, const ContextoGravacao& c);

// The favoured party's CNPJ or CPF (only when the configuration asks for it).
std::optional<Recusa> verificaCnpjCpfFavorecido(const Registro& r, bool validar);

// The state of the title's modality tab after its records are read.
struct Carteira {
  bool adicionaHabilitado = false;
  bool favorecidoHabilitado = false;
  // The title's new VALOR_CARTEIRA; nothing when it stays as it is.
  std::optional<money::Money> valorCarteira;
};
// liquido: the title's net value (0 when settled); pagoForaRegistros: its payments not
// made through a record; lancado: the records' launched minus rejected value.
Carteira calculaCarteira(money::Money liquido, money::Money pagoForaRegistros, money::Money lancado,
                         bool temRegistros, bool baixado);

}  // namespace modalidade
