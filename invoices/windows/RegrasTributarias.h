// The tax-rule checks of an incoming item: the ICMS, IPI and PIS/COFINS situations,
// the CFOP of entry, the PIS/COFINS credit base and type allowed for a CFOP, the
// natural-person rule of PIS/COFINS, the lock and unlock of the tax fields a
// situation allows, and the DIFAL form and package computations.
//
// Every check shows its own message (widgets::Dialogs) and answers a Boolean; the
// caller decides whether to stop. The routines see fields through the small views
// below, never through widgets, so that they run in tests without a window; the
// editors hand them the adapters over their controls (VistaControle.h).
#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace data {
class Session;
}

namespace regras {

// The colours a tax field is painted in.
enum class CorCampo {
  Destacado,  // editable and highlighted: light yellow $AEFFFF, black text
  Travado,    // locked: clBtnFace with grey text $808080
  Menu,       // disabled: clMenu
  Janela,     // enabled: clWindow
};

// A data-aware field as the checks see it: its data field's value and the state of
// its control.
class VistaCampo {
 public:
  virtual ~VistaCampo() = default;
  virtual QVariant valor() const = 0;               // null when the field is null
  virtual void defineValor(const QVariant& v) = 0;  // writes the data field
  virtual bool somenteLeitura() const = 0;
  virtual void defineSomenteLeitura(bool s) = 0;
  virtual bool habilitado() const = 0;
  virtual void defineHabilitado(bool h) = 0;
  virtual CorCampo cor() const = 0;
  virtual void defineCor(CorCampo c) = 0;
};

// A data-aware check box as the checks see it; checking it writes its column.
class VistaCaixa {
 public:
  virtual ~VistaCaixa() = default;
  virtual bool marcada() const = 0;
  virtual void defineMarcada(bool m) = 0;
  virtual bool habilitada() const = 0;
  virtual void defineHabilitada(bool h) = 0;
};

// ---- field states ---------------------------------------------------------------------

// No box: nothing. Otherwise the field is read-only unless the box is checked, and
// highlighted when checked, locked when not. Always true.
bool HabilitaCampoPorCheck(VistaCampo& campo, VistaCaixa* caixa);

// No box: nothing. The box is enabled when the first and the second field are both
// above 0, else disabled and unchecked; the third field is editable and highlighted
// only when the box is checked and both are above 0, else read-only and locked.
// Always true.
bool HabilitaCheckPorValores(VistaCampo& primeiro, VistaCampo& segundo, VistaCampo& terceiro,
                             VistaCaixa* caixa);

// ---- situations ---------------------------------------------------------------------

// False only for an unknown situation (after its message). `categoria` is the
// entry category's key as text (empty: none); the flags are 0 or 1.
bool ValidaSituacaoTributariaICMS(data::Session& db, const QString& situacao, bool verificaValores,
                                  VistaCampo& aliquota, double transferencia, VistaCampo& valor,
                                  VistaCaixa* caixa, const QString& categoria,
                                  double regimeEspecial);

bool ValidaSituacaoTributariaIPI(data::Session& db, const QString& situacao, bool verificaValores,
                                 VistaCampo& aliquota, VistaCampo& valor, VistaCaixa* caixa);

bool ValidaSituacaoTributariaPisCofins(data::Session& db, const QString& situacao,
                                       bool verificaValores, VistaCampo& aliquotaPis,
                                       VistaCampo& valorPis, VistaCampo& aliquotaCofins,
                                       VistaCampo& valorCofins, VistaCaixa* caixaPis,
                                       VistaCaixa* caixaCofins);

// ---- CFOP and credit ------------------------------------------------------------------

bool ValidaCFOPEntrada(data::Session& db, const QVariant& cfop);

// The credit code among those allowed for the CFOP: found, the description field
// takes its description; not found, the description is emptied and the message shown.
bool ValidaTipoCreditoCFOP(data::Session& db, VistaCampo& descricao, const QVariant& cfop,
                           const QVariant& codigo);
bool ValidaBaseCreditoCFOP(data::Session& db, VistaCampo& descricao, const QVariant& cfop,
                           const QVariant& codigo);

// A supplier of entity type "F" (natural person) needs a situation that allows it.
bool ValidaPessoaFisicaPisCofins(data::Session& db, const QString& situacao,
                                 const QVariant& fornecedor);

// ---- DIFAL ------------------------------------------------------------------------------

struct EntradaFormaDifal {
  QString situacao;  // ICMS situation
  QString ufOrigem, ufDestino;
  QVariant fornecedor, material, categoria;
  QVariant naturezaEstabelecimento, enquadramentoEstabelecimento;
  QVariant classificacaoFiscal, cfop;
  QDateTime dataEntrada;
};

// The DIFAL calculation form: the first of the matching parameter rows (by their
// fill pattern), the fiscal classification's exception, the supplier's form; "U"
// when none; an empty text when the first row has no form.
QString BuscaFormaCalculoDifal(data::Session& db, const EntradaFormaDifal& e);

// |rate − origin-state rate| (null reads as 0).
double CalculaPercentualDifal(double aliquotaICMS, double aliquotaOrigem);

// The database's DIFAL base and value (pkg_item_entrada.calcula_base_dif_aliquota
// and calcula_valor_dif_aliquota); 0 when the select returns no row.
double CalculaBaseDifal(data::Session& db, const QString& forma, double mercadoria,
                        double diferencial, double aliquotaOrigem, double aliquotaInterna,
                        int liberaBase, double baseAtual);
double CalculaValorDifal(data::Session& db, const QString& forma, double mercadoria,
                         double diferencial, double aliquotaOrigem, double aliquotaInterna,
                         double base);
// Both start at 0; the base, then the value over that base.
void CalculaBaseValorDifal(data::Session& db, const QString& forma, double& valor, double& base,
                           double mercadoria, double diferencial, double aliquotaOrigem,
                           double aliquotaInterna, int liberaBase, double baseAtual);

}  // namespace regras
