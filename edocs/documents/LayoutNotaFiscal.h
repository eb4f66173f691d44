#pragma once

// The layouts of pre-printed invoices: where each datum of an invoice goes on the form.
//
// A layout is a JSON document kept in zorva_fis.layout_nota_fiscal.layout; each category
// of invoice names its layout (id_layout_nota_fiscal). The document:
//
//   {
//     "versao": 1,
//     "pagina": {"largura": 180, "altura": 180},          page size in mm
//     "fonte": {"familia": "DejaVu Sans", "tamanho": 8},  the layout's font
//     "campos": [                                         printed on every page
//       {"campo": "RBpp_NotaFiscal.NUMERO_DOCUMENTO",     a datum of the invoice ...
//        "x": 150, "y": 12, "largura": 25, "altura": 5,   box in mm from the top-left corner
//        "alinhamento": "direita",                        "esquerda" (default), "centro"
//        "formato": "000000",                             number or date format (optional)
//        "fonte": {"tamanho": 10, "negrito": true},       overrides of the layout's font
//        "quebraLinha": false},                           wrap the text in its box
//       {"texto": "X", "x": 120, "y": 12, ...}            ... or a fixed text
//     ],
//     "itens": {                                          the items band (optional)
//       "topo": 70, "alturaLinha": 4.5, "linhas": 15,     first row's top, row height, rows
//       "continua": false,                                more items: a new page (true) or
//                                                         refused (false)
//       "campos": [{"campo": "RBpp_ItemNota.DESCRICAO", "x": 10, "y": 0, ...}]
//     }                                                   y of a band field: within its row
//   }
//
// Fields name their data by pipeline and column, as the printing supplies them: the
// invoice's header "RBpp_NotaFiscal" (one row, Q_NotaFiscal), its items
// "RBpp_ItemNota" (Q_ItemNota) and its value-added-tax withholding vouchers
// "RBpp_Imprime_Comprovante_Retencao" (Q_Imprime_Comprovante_Retencao, a page field shows
// the first voucher by number). A page field on the items pipeline shows the first item
// (its totals columns are the same on every row). Reading refuses a document that is
// not such a layout, names a field the pipelines do not have, or places a box off the
// page, with a message that says what and where.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

#include "platform/reports/PageModel.h"

namespace data {
class Query;
class Session;
}  // namespace data

namespace edocs {

inline const QString kPipelineNotaFiscal = QStringLiteral("RBpp_NotaFiscal");
inline const QString kPipelineItemNota = QStringLiteral("RBpp_ItemNota");
inline const QString kPipelineComprovanteRetencao =
    QStringLiteral("RBpp_Imprime_Comprovante_Retencao");

// A layout that cannot be read or printed, with the message for the user.
class ErroLayout : public std::runtime_error {
 public:
  explicit ErroLayout(const QString& mensagem)
      : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem) {}
  const QString& mensagem() const { return mensagem_; }

 private:
  QString mensagem_;
};

enum class AlinhamentoCampo { Esquerda, Centro, Direita };

struct FonteLayout {
  QString familia = QStringLiteral("DejaVu Sans");
  double tamanho = 8;  // points
  bool negrito = false;
  bool italico = false;
  bool operator==(const FonteLayout&) const = default;
};

struct CampoLayout {
  QString pipeline;  // kPipelineNotaFiscal or kPipelineItemNota; empty for a fixed text
  QString campo;     // the column, upper case
  QString texto;     // the fixed text
  double x = 0, y = 0, largura = 30, altura = 5;  // mm
  AlinhamentoCampo alinhamento = AlinhamentoCampo::Esquerda;
  QString formato;                   // "#,0.00", "000000", "dd/mm/yyyy"; empty: as it is
  std::optional<FonteLayout> fonte;  // none: the layout's
  bool quebraLinha = false;

  bool fixo() const { return pipeline.isEmpty(); }
  // "RBpp_NotaFiscal.NUMERO_DOCUMENTO", or the fixed text in quotes.
  QString referencia() const;
  bool operator==(const CampoLayout&) const = default;
};

struct BandaItens {
  double topo = 60;
  double alturaLinha = 5;
  int linhas = 10;
  bool continua = false;
  QList<CampoLayout> campos;
  bool operator==(const BandaItens&) const = default;
};

struct LayoutNotaFiscal {
  double largura = 180, altura = 180;  // mm: the form
  FonteLayout fonte;
  QList<CampoLayout> campos;
  std::optional<BandaItens> itens;
  bool operator==(const LayoutNotaFiscal&) const = default;
};

// The columns each pipeline offers (upper case).
struct CatalogoCamposLayout {
  QStringList notaFiscal;
  QStringList itemNota;
  QStringList comprovanteRetencao;
  bool contem(const QString& pipeline, const QString& campo) const;
};

// Reads a layout document; throws ErroLayout (nothing half read is returned).
LayoutNotaFiscal lerLayout(const QByteArray& json, const CatalogoCamposLayout& catalogo);
// The document of a layout, as lerLayout reads it back.
QByteArray gravarLayout(const LayoutNotaFiscal& layout);

// The statements of the two pipelines: the invoice's printable header (the union of its
// exit and entry branches, with the category's layout id_layout_nota_fiscal and name
// desc_categoria) and its items. Both take :id_nota_fiscal.
QStringList sqlNotaFiscal();
QStringList sqlItemNota();
// The invoice's value-added-tax withholding vouchers (:id_nota_fiscal), by number.
QStringList sqlComprovanteRetencao();

// The invoice and item queries the layouts print from, on a session.
class FontesDadosLayout : public QObject {
 public:
  FontesDadosLayout(data::Session& sessao, QObject* parent = nullptr);
  ~FontesDadosLayout() override;

  data::Query* Q_NotaFiscal = nullptr;
  data::Query* Q_ItemNota = nullptr;
  data::Query* Q_Imprime_Comprovante_Retencao = nullptr;

  // Reopens the queries for the invoice (a missing one gives empty queries).
  void abrir(double id_nota_fiscal);
  // The columns the queries return.
  CatalogoCamposLayout catalogo();
  // The layout of the invoice's category: 0 when the category names none.
  double idLayout() const;
  QString descricaoCategoria() const;
};

// The catalogue of the two statements on a session.
CatalogoCamposLayout catalogoCamposLayout(data::Session& sessao);

// The text a field shows for the queries' current rows (a fixed field its text; a field
// of an empty pipeline nothing).
// A field of the vouchers' pipeline shows their first row; without the query, nothing.
QString textoCampo(const CampoLayout& campo, data::Query& notaFiscal, data::Query& itemNota,
                   data::Query* comprovanteRetencao = nullptr);

// The pages of one invoice: the page fields on every page, the items in the band's rows,
// a new page for each band full of items when the band continues. Throws ErroLayout
// when the items do not fit a band that does not continue, or a field's column is not
// in the queries.
reports::Document montarDocumento(const LayoutNotaFiscal& layout, data::Query& notaFiscal,
                                  data::Query& itemNota,
                                  data::Query* comprovanteRetencao = nullptr);

// The page items of the layout on one page without data: each field shows its
// reference (the designer's and the preview's picture of the form).
reports::Document documentoModelo(const LayoutNotaFiscal& layout);

// The invoice a layout is previewed with: the latest one (exit or entry) whose category
// prints on the layout; 0 when no category that uses it has an invoice.
double notaParaVisualizacao(data::Session& sessao, double id_layout_nota_fiscal);

// The layout row: its description and document; empty when the id names no row.
struct RegistroLayout {
  bool existe = false;
  double id = 0;
  QString descricao;
  QByteArray layout;
};
RegistroLayout lerRegistroLayout(data::Session& sessao, double id_layout_nota_fiscal);

}  // namespace edocs
