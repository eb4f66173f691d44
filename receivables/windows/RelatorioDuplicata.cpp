/*
 * Produces the printed trade bill in two steps: a query that pairs each selected invoice with its
 * titles, and a one-band report that draws each resulting row as two identical copies on one A4
 * page. The two meet only through column names, so an alias changed in the SELECT must be changed
 * in the layout strings too. Plain columns are printed as the query formats them, while money,
 * dates and the discount pass through small functions that read the current row. The logo is added
 * separately at print time, because its picture comes from the row.
 */
#include "receivables/windows/RelatorioDuplicata.h"

#include <QImage>

#include "platform/money/Money.h"

namespace recebiveis {

// Takes no parameters: the invoices come from the key 8 rows of zorva.clausula_in and the
// companies from zorva.empresas_permitidas, so both must be filled on the same connection before
// the query runs. An invoice with no related title yields no row, because dup is joined with inner
// joins.
QString SqlDuplicata() {
  // In dup, the first branch takes relations that name the invoice and the second those whose
  // invoice is null but whose order matches; UNION drops rows equal in invoice, title and value.
  // The discount is a percentage of the title's own value: 1000.00 at 5 gives 50.00, and zero or
  // null gives NULL, which the layout relies on. The payer is left-joined, so a title without one
  // still prints. An 8-character CEP such as 01310100 becomes 01310-100, and 11 digits select the
  // CPF format. The rtrim keeps "LTDA." from ending in two full stops.
  return QStringLiteral(
      "WITH nf AS (\n"
      "  SELECT ns.* FROM zorva_mat.nota_saida ns\n"
      "   WHERE ns.sequencial_nota_saida IN (SELECT ci.numero FROM zorva.clausula_in ci WHERE "
      "ci.chave = 8)\n"
      "     AND ns.codigo_empresa IN (SELECT * FROM zorva.empresas_permitidas)),\n"
      "dup AS (\n"
      "  SELECT nf.sequencial_nota_saida, r.sequencial_titulo_receber, t.valor AS valor_duplicata\n"
      "    FROM nf\n"
      "    JOIN zorva_fin.relacionamento_titulo_receber r ON r.sequencial_nota_saida = "
      "nf.sequencial_nota_saida\n"
      "    JOIN zorva_fin.titulo_receber t ON t.sequencial_titulo_receber = "
      "r.sequencial_titulo_receber\n"
      "  UNION\n"
      "  SELECT nf.sequencial_nota_saida, r.sequencial_titulo_receber, nf.valor_total\n"
      "    FROM nf\n"
      "    JOIN zorva_fin.relacionamento_titulo_receber r\n"
      "      ON r.sequencial_nota_saida IS NULL AND r.sequencial_pedido = nf.sequencial_pedido)\n"
      "SELECT e.razao_social AS nome_empresa,\n"
      "       concat_ws(', ', nullif(trim(e.endereco), ''), nullif(trim(e.numero), '')) AS "
      "endereco_empresa,\n"
      "       coalesce(e.bairro, '') AS bairro_empresa,\n"
      "       concat_ws(' - ', nullif(trim(e.cidade), ''), nullif(trim(e.uf), ''))\n"
      "         || CASE WHEN trim(coalesce(e.telefone, '')) <> '' THEN '   Fone: ' || "
      "trim(e.telefone) ELSE '' END\n"
      "         AS cidade_empresa,\n"
      "       'Insc. CNPJ: ' || coalesce(zorva.formata_cnpj(e.cgc), '') AS cnpj_empresa,\n"
      "       'Insc. Est.: ' || coalesce(e.inscricao_estadual, '') AS ie_empresa,\n"
      "       nf.nota_saida, nf.valor_total AS valor_nota,\n"
      "       t.numero_titulo AS numero_duplicata, d.valor_duplicata,\n"
      "       coalesce(t.data_emissao, nf.data_emissao) AS data_emissao, t.data_vencimento,\n"
      "       CASE WHEN coalesce(t.desconto, 0) > 0 THEN round(t.valor * t.desconto / 100, 2) END "
      "AS valor_desconto,\n"
      "       t.data_desconto,\n"
      "       c.razao_social AS nome_sacado,\n"
      "       concat_ws(', ', nullif(trim(c.endereco), ''), nullif(trim(c.numero), ''))\n"
      "         || CASE WHEN trim(coalesce(c.bairro, '')) <> '' THEN ' - ' || trim(c.bairro) ELSE "
      "'' END\n"
      "         AS endereco_sacado,\n"
      "       coalesce(cid.descricao, '') AS cidade_sacado, coalesce(c.uf, '') AS uf_sacado,\n"
      "       CASE WHEN length(c.cep) = 8 THEN substr(c.cep, 1, 5) || '-' || substr(c.cep, 6) ELSE "
      "coalesce(c.cep, '') END\n"
      "         AS cep_sacado,\n"
      "       CASE WHEN length(zorva.so_numero(c.cgc)) = 11 THEN zorva.formata_cpf(c.cgc)\n"
      "            ELSE zorva.formata_cnpj(c.cgc) END AS cnpj_sacado,\n"
      "       coalesce(c.inscricao_estadual, '') AS ie_sacado,\n"
      "       '**' || zorva.extenso(d.valor_duplicata) || '**' AS valor_extenso,\n"
      "       nf.sequencial_nota_saida, e.logotipo,\n"
      "       'Reconheço (cemos) a exatidão desta DUPLICATA DE VENDA MERCANTIL, na importância "
      "acima que pagarei à '\n"
      "         || rtrim(e.razao_social, '.') || '., ou à sua ordem na praça e vencimento acima "
      "indicados.' AS "
      "texto_reconhecimento,\n"
      "       t.sequencial_titulo_receber\n"
      "  FROM dup d\n"
      "  JOIN nf ON nf.sequencial_nota_saida = d.sequencial_nota_saida\n"
      "  JOIN zorva_fin.titulo_receber t ON t.sequencial_titulo_receber = "
      "d.sequencial_titulo_receber\n"
      "  JOIN zorva_fis.empresa e ON e.codigo_empresa = nf.codigo_empresa\n"
      "  LEFT JOIN zorva_fin.cliente c ON c.codigo_cliente = coalesce(nf.codigo_cliente, "
      "t.codigo_cliente)\n"
      "  LEFT JOIN zorva_fin.cidade cid ON cid.id_cidade = c.codigo_cidade\n"
      " ORDER BY c.razao_social, nf.nota_saida, t.data_vencimento, t.sequencial_titulo_receber");
}

namespace {

using reports::BandContext;
using reports::Font;
using reports::HAlign;
using reports::TextMode;

// The fonts are shared by both copies; the third argument makes a font bold. A larger size has to
// fit the fixed box heights in copia, some of which are only 3.5 mm.
const Font kRotulo{QStringLiteral("DejaVu Sans"), 6};
const Font kTexto{QStringLiteral("DejaVu Sans"), 8};
const Font kNegrito{QStringLiteral("DejaVu Sans"), 8, true};
const Font kEmpresa{QStringLiteral("DejaVu Sans"), 11, true};
const Font kTitulo{QStringLiteral("DejaVu Sans"), 10, true};
const Font kVia{QStringLiteral("DejaVu Sans"), 9, true};

// The copy's height and the distance between the two copies' tops (A4 less its margins).
constexpr double kAltura = 131;
// Must stay above kAltura, or the copies overlap: 138.5 - 131 leaves a 7.5 mm gap, in which the
// cutting line runs. The second copy ends at 138.5 + 131 = 269.5 mm, inside the 277 mm that A4
// leaves between its margins.
constexpr double kPasso = 138.5;
// The paper's 210 mm less two 10 mm margins. The boxes in copia use literal positions that end at
// 188, 2 mm inside this width, so they do not follow a change made here.
constexpr double kLargura = 190;

// A null or absent value gives an empty text, while a zero is still formatted as an amount;
// desconto depends on that difference.
QString moeda(const BandContext& c, const QString& campo) {
  const QVariant v = c.value(campo);
  if (v.isNull() || !v.isValid()) return {};
  return money::Money::fromDouble(v.toDouble()).formatted();
}

// Empty when the column holds no valid date, so the box stays blank. Sharing its name with the
// data namespace is harmless, since a name before "::" is looked up only among namespaces and
// types.
QString data(const BandContext& c, const QString& campo) {
  const QDate d = c.value(campo).toDate();
  return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// The amount decides the wording, and the date is optional. No amount gives "Sem desconto"; an
// amount with the date 10 May 2024 gives "R$ ", the amount and " até 10/05/2024"; without a date
// the text ends after the amount.
QString desconto(const BandContext& c) {
  const QString valor = moeda(c, QStringLiteral("valor_desconto"));
  if (valor.isEmpty()) return QStringLiteral("Sem desconto");
  const QString ate = data(c, QStringLiteral("data_desconto"));
  return QStringLiteral("R$ ") + valor +
         (ate.isEmpty() ? QString() : QStringLiteral(" até ") + ate);
}

// One copy of the duplicate, `y` mm from the band's top.
void copia(reports::Band& b, double y, const QString& via) {
  // Everything below is placed relative to y, which is what keeps the two copies identical. The
  // sections stack down to about y + 129, within the frame's 131 mm, so a taller section means
  // moving those after it.
  b.addRect({0, y, kLargura, kAltura}, 0.3);

  // the issuing company
  b.addField({42, y + 2, 106, 6}, QStringLiteral("nome_empresa"), kEmpresa);
  b.addField({42, y + 8.5, 106, 4.5}, QStringLiteral("endereco_empresa"), kTexto);
  b.addField({42, y + 13, 106, 4.5}, QStringLiteral("bairro_empresa"), kTexto);
  b.addField({42, y + 17.5, 106, 4.5}, QStringLiteral("cidade_empresa"), kTexto);
  b.addField({42, y + 22, 52, 4.5}, QStringLiteral("cnpj_empresa"), kTexto);
  b.addField({96, y + 22, 52, 4.5}, QStringLiteral("ie_empresa"), kTexto);
  b.addRect({152, y + 2, 36, 7}, 0.3);
  b.addText({152, y + 2.8, 36, 5.5}, via, kVia, HAlign::Center);
  b.addText({152, y + 11, 36, 4}, QStringLiteral("Data de Emissão"), kRotulo, HAlign::Center);
  b.addFunction(
      {152, y + 15, 36, 5},
      [](const BandContext& c) { return data(c, QStringLiteral("data_emissao")); }, kNegrito,
      HAlign::Center);
  b.addLine({0, y + 28}, {kLargura, y + 28}, 0.3);

  // the invoice, the duplicate and its due date
  const double t = y + 30;
  // The three boxes share a title strip 6 mm high, closed by the horizontal line; the verticals at
  // 36 and 110 then split the first two into number and value.
  b.addRect({2, t, 70, 17});
  b.addRect({74, t, 76, 17});
  b.addRect({152, t, 36, 17});
  b.addLine({2, t + 6}, {188, t + 6});
  b.addLine({36, t + 6}, {36, t + 17});
  b.addLine({110, t + 6}, {110, t + 17});
  b.addText({2, t + 1, 70, 5}, QStringLiteral("F A T U R A"), kTitulo, HAlign::Center);
  b.addText({74, t + 1, 76, 5}, QStringLiteral("D U P L I C A T A"), kTitulo, HAlign::Center);
  b.addText({152, t + 1, 36, 5}, QStringLiteral("VENCIMENTO"), kTitulo, HAlign::Center);
  b.addText({3, t + 6.5, 32, 3.5}, QStringLiteral("Número"), kRotulo);
  b.addText({37, t + 6.5, 34, 3.5}, QStringLiteral("Valor R$"), kRotulo);
  b.addText({75, t + 6.5, 34, 3.5}, QStringLiteral("Nº de Ordem"), kRotulo);
  b.addText({111, t + 6.5, 38, 3.5}, QStringLiteral("Valor R$"), kRotulo);
  b.addField({3, t + 11, 32, 5}, QStringLiteral("nota_saida"), kNegrito, HAlign::Center);
  // Uses a function rather than a field because the query delivers this column as a raw number.
  b.addFunction(
      {37, t + 11, 34, 5},
      [](const BandContext& c) { return moeda(c, QStringLiteral("valor_nota")); }, kNegrito,
      HAlign::Right);
  b.addField({75, t + 11, 34, 5}, QStringLiteral("numero_duplicata"), kNegrito, HAlign::Center);
  b.addFunction(
      {111, t + 11, 38, 5},
      [](const BandContext& c) { return moeda(c, QStringLiteral("valor_duplicata")); }, kNegrito,
      HAlign::Right);
  b.addFunction(
      {153, t + 10, 34, 6},
      [](const BandContext& c) { return data(c, QStringLiteral("data_vencimento")); }, kTitulo,
      HAlign::Center);

  // the discount
  b.addText({2, y + 50, 40, 5}, QStringLiteral("Desconto para pagamento até:"), kRotulo);
  b.addFunction({42, y + 49.5, 146, 5}, &desconto, kTexto);

  // the payer
  const double p = y + 56;
  b.addRect({2, p, 186, 26});
  b.addText({4, p + 1.5, 20, 4}, QStringLiteral("Sacado:"), kRotulo);
  b.addField({25, p + 1, 160, 5}, QStringLiteral("nome_sacado"), kNegrito);
  b.addText({4, p + 7.5, 20, 4}, QStringLiteral("Endereço:"), kRotulo);
  b.addField({25, p + 7, 160, 5}, QStringLiteral("endereco_sacado"), kTexto);
  b.addText({4, p + 13.5, 20, 4}, QStringLiteral("Município:"), kRotulo);
  b.addField({25, p + 13, 80, 5}, QStringLiteral("cidade_sacado"), kTexto);
  b.addText({108, p + 13.5, 8, 4}, QStringLiteral("UF:"), kRotulo);
  b.addField({116, p + 13, 14, 5}, QStringLiteral("uf_sacado"), kTexto);
  b.addText({134, p + 13.5, 10, 4}, QStringLiteral("CEP:"), kRotulo);
  b.addField({144, p + 13, 40, 5}, QStringLiteral("cep_sacado"), kTexto);
  b.addText({4, p + 19.5, 20, 4}, QStringLiteral("CNPJ/CPF:"), kRotulo);
  b.addField({25, p + 19, 80, 5}, QStringLiteral("cnpj_sacado"), kTexto);
  b.addText({108, p + 19.5, 16, 4}, QStringLiteral("Insc. Est.:"), kRotulo);
  b.addField({124, p + 19, 60, 5}, QStringLiteral("ie_sacado"), kTexto);

  // the value in words
  const double e = y + 85;
  b.addRect({2, e, 186, 14});
  b.addLine({26, e}, {26, e + 14});
  b.addText({2, e + 3, 24, 4}, QStringLiteral("VALOR POR"), kNegrito, HAlign::Center);
  b.addText({2, e + 7.5, 24, 4}, QStringLiteral("EXTENSO"), kNegrito, HAlign::Center);
  // Wraps, since an amount in words can exceed one line of the 158 mm box.
  b.addField({28, e + 1.5, 158, 11}, QStringLiteral("valor_extenso"), kTexto, HAlign::Left,
             TextMode::Wrap);

  // the acknowledgement, the acceptance and the signature
  b.addField({2, y + 102, 186, 12}, QStringLiteral("texto_reconhecimento"), kTexto, HAlign::Left,
             TextMode::Wrap);
  b.addText({8, y + 119, 60, 5}, QStringLiteral("____/____/______"), kTexto, HAlign::Center);
  b.addLine({8, y + 124}, {68, y + 124});
  b.addText({8, y + 125, 60, 4}, QStringLiteral("Data do Aceite"), kRotulo, HAlign::Center);
  b.addLine({90, y + 124}, {184, y + 124});
  b.addText({90, y + 125, 94, 4}, QStringLiteral("Assinatura do Sacado"), kRotulo, HAlign::Center);
}

}  // namespace

reports::Report RelatorioDuplicata(const data::DataSet* duplicatas) {
  reports::Report r;
  r.page.paper = reports::PaperSize::a4();
  r.page.margins = {10, 10, 10, 10};
  r.setDataSet(duplicatas);
  // 2 * 138.5 - 1 = 276 mm, just under the 277 mm available: one row fills a page and the next has
  // to start another.
  reports::Band& b = r.band(reports::BandKind::Detail, 2 * kPasso - 1);
  copia(b, 0, QStringLiteral("1ª Via"));
  // where the two copies are cut apart
  for (double x = 0; x < kLargura; x += 4)
    b.addLine({x, kPasso - 3.5}, {x + 2, kPasso - 3.5}, 0.15);
  // The offset must match the one in the onPrint loop, or the second logo lands outside its box.
  copia(b, kPasso, QStringLiteral("2ª Via"));
  // the company's logo, from its stored picture, in the logo box of each copy
  b.onPrint = [](const BandContext& c) {
    const QByteArray bytes = c.value(QStringLiteral("logotipo")).toByteArray();
    // A missing picture, like one that cannot be decoded below, just leaves the logo box empty.
    if (bytes.isEmpty()) return;
    const QImage logo = QImage::fromData(bytes);
    if (logo.isNull()) return;
    // The picture is decoded once per row and placed in both copies. The literal has to be 0.0,
    // because a braced list mixing int and double would not compile here.
    for (const double y : {0.0, kPasso}) {
      reports::ImageItem i;
      i.box = QRectF(2, y + 2, 36, 22);
      i.image = logo;
      // Keeps the logo's proportions within the 36 by 22 mm box, whatever the picture's size.
      i.keepAspect = true;
      c.add(i);
    }
  };
  return r;
}

}  // namespace recebiveis
