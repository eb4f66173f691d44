/*
 * Reads and writes the JSON description of an invoice page, runs the queries that feed it, and
 * composes both into a report document. lerLayout checks a description against a catalogue of
 * column names and throws ErroLayout at the first thing it refuses. FontesDadosLayout owns three
 * queries on the same invoice: abrir loads them, and the catalogue comes from their columns.
 * montarDocumento then places the texts that textoCampo takes from the current row of each query,
 * so the cursors are shared state and the order of reading and moving matters. The item band
 * repeats its fields once per item row and may run over several pages.
 */
#include "edocs/documents/LayoutNotaFiscal.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <cmath>

#include "platform/data/Query.h"
#include "platform/data/Session.h"

namespace edocs {

namespace {

// Used by recusa and by textoCampo; the item-count error in montarDocumento goes without it, as it
// concerns the invoice as much as the layout.
const QString kPrefixo = QStringLiteral("Layout inválido: ");

// Being noreturn, it may end a function that returns a value, as in lerAlinhamento. The first
// refusal ends the reading, so a document with two mistakes reports one at a time.
[[noreturn]] void recusa(const QString& texto) { throw ErroLayout(kPrefixo + texto); }

// Up to ten significant digits and no trailing zeros: 4.50 shows as "4.5" and 7 as "7".
QString numeroTexto(double v) { return QString::number(v, 'g', 10); }

// ---- reading --------------------------------------------------------------------------

void membrosConhecidos(const QJsonObject& o, std::initializer_list<const char*> nomes,
                       const QString& onde) {
  // The comparison is case sensitive. Refusing strange names matters because optional members have
  // defaults: a misspelt "negrto" would otherwise be ignored without notice.
  QSet<QString> aceitos;
  for (const char* n : nomes) aceitos.insert(QLatin1String(n));
  for (auto it = o.begin(); it != o.end(); ++it)
    if (!aceitos.contains(it.key()))
      recusa(QStringLiteral("membro desconhecido \"%1\" em %2.").arg(it.key(), onde));
}

// An absent member arrives as an undefined value, which is no object either, so this check also
// makes the member mandatory.
QJsonObject objeto(const QJsonValue& v, const QString& onde) {
  if (!v.isObject()) recusa(QStringLiteral("%1 deve ser um objeto.").arg(onde));
  return v.toObject();
}

// A number of the object: `padrao` when absent; `positivo` refuses zero and below,
// otherwise only negatives are refused.
double numero(const QJsonObject& o, const char* nome, const QString& onde,
              std::optional<double> padrao, bool positivo) {
  const QJsonValue v = o.value(QLatin1String(nome));
  // Only absence selects the default. A JSON null is a value of another type and is refused below.
  if (v.isUndefined()) {
    if (!padrao) recusa(QStringLiteral("falta \"%1\" em %2.").arg(QLatin1String(nome), onde));
    return *padrao;
  }
  // Zero passes for coordinates and is refused for sizes, which callers ask for with positivo.
  if (!v.isDouble() || !std::isfinite(v.toDouble()) || v.toDouble() < 0 ||
      (positivo && v.toDouble() <= 0))
    recusa(QStringLiteral("\"%1\" deve ser um número %2 em %3.")
               .arg(QLatin1String(nome),
                    positivo ? QStringLiteral("maior que zero") : QStringLiteral("não negativo"),
                    onde));
  return v.toDouble();
}

QString texto(const QJsonObject& o, const char* nome, const QString& onde) {
  const QJsonValue v = o.value(QLatin1String(nome));
  if (v.isUndefined()) return {};
  if (!v.isString()) recusa(QStringLiteral("\"%1\" deve ser um texto em %2.").arg(nome, onde));
  return v.toString();
}

// Absent reads as false; where the absent value should be inherited instead, the caller has to
// test for the member first.
bool logico(const QJsonObject& o, const char* nome, const QString& onde) {
  const QJsonValue v = o.value(QLatin1String(nome));
  if (v.isUndefined()) return false;
  if (!v.isBool()) recusa(QStringLiteral("\"%1\" deve ser true ou false em %2.").arg(nome, onde));
  return v.toBool();
}

// Starts from base and replaces what the object gives: over a bold 10-point base, {"tamanho": 8}
// yields bold 8-point in the same family. A blank family name counts as not given.
FonteLayout lerFonte(const QJsonValue& v, const FonteLayout& base, const QString& onde) {
  const QJsonObject o = objeto(v, onde);
  membrosConhecidos(o, {"familia", "tamanho", "negrito", "italico"}, onde);
  FonteLayout f = base;
  const QString familia = texto(o, "familia", onde);
  if (!familia.trimmed().isEmpty()) f.familia = familia.trimmed();
  f.tamanho = numero(o, "tamanho", onde, base.tamanho, true);
  // Without the contains test, logico's false for an absent member would wipe out an inherited
  // bold; the same holds for italic.
  if (o.contains(QLatin1String("negrito"))) f.negrito = logico(o, "negrito", onde);
  if (o.contains(QLatin1String("italico"))) f.italico = logico(o, "italico", onde);
  return f;
}

// Exact lower-case words: "Centro" is refused, while an absent or empty value means left.
AlinhamentoCampo lerAlinhamento(const QString& t, const QString& onde) {
  if (t.isEmpty() || t == QLatin1String("esquerda")) return AlinhamentoCampo::Esquerda;
  if (t == QLatin1String("centro")) return AlinhamentoCampo::Centro;
  if (t == QLatin1String("direita")) return AlinhamentoCampo::Direita;
  recusa(QStringLiteral("alinhamento \"%1\" desconhecido em %2 (use esquerda, centro ou "
                        "direita).")
             .arg(t, onde));
}

CampoLayout lerCampo(const QJsonValue& v, const FonteLayout& fonteLayout,
                     const CatalogoCamposLayout& catalogo, const QString& onde) {
  const QJsonObject o = objeto(v, onde);
  membrosConhecidos(o,
                    {"campo", "texto", "x", "y", "largura", "altura", "alinhamento", "formato",
                     "fonte", "quebraLinha"},
                    onde);
  CampoLayout c;
  const bool temCampo = o.contains(QLatin1String("campo"));
  const bool temTexto = o.contains(QLatin1String("texto"));
  // Equal flags mean both members or neither, and both cases are refused.
  if (temCampo == temTexto)
    recusa(QStringLiteral("informe \"campo\" ou \"texto\" (um dos dois) em %1.").arg(onde));
  if (temCampo) {
    // The reference splits at its first dot: "P.valor_total" gives pipeline "P" and column
    // "VALOR_TOTAL". Without a dot both parts stay empty and the reference is refused below.
    const QString ref = texto(o, "campo", onde).trimmed();
    const int ponto = ref.indexOf(QLatin1Char('.'));
    const QString pipeline = ponto < 0 ? QString() : ref.left(ponto);
    const QString coluna = ponto < 0 ? QString() : ref.mid(ponto + 1).toUpper();
    // The name is matched without regard to case but stored as the constant, because contem and
    // textoCampo later compare it exactly.
    if (pipeline.compare(kPipelineNotaFiscal, Qt::CaseInsensitive) == 0)
      c.pipeline = kPipelineNotaFiscal;
    else if (pipeline.compare(kPipelineItemNota, Qt::CaseInsensitive) == 0)
      c.pipeline = kPipelineItemNota;
    else if (pipeline.compare(kPipelineComprovanteRetencao, Qt::CaseInsensitive) == 0)
      c.pipeline = kPipelineComprovanteRetencao;
    if (c.pipeline.isEmpty() || coluna.isEmpty() || !catalogo.contem(c.pipeline, coluna))
      recusa(QStringLiteral("campo desconhecido \"%1\" em %2.").arg(ref, onde));
    // Kept in upper case, like the names in the catalogue.
    c.campo = coluna;
  } else {
    c.texto = texto(o, "texto", onde);
  }
  // Position and size have no defaults; x and y may be 0, the width and the height may not.
  c.x = numero(o, "x", onde, std::nullopt, false);
  c.y = numero(o, "y", onde, std::nullopt, false);
  c.largura = numero(o, "largura", onde, std::nullopt, true);
  c.altura = numero(o, "altura", onde, std::nullopt, true);
  c.alinhamento = lerAlinhamento(texto(o, "alinhamento", onde), onde);
  c.formato = texto(o, "formato", onde);
  // The field's font is resolved against the layout's here and stored whole. A field without its
  // own font keeps the optional empty, and itemTexto falls back to the layout's font when drawing.
  if (o.contains(QLatin1String("fonte")))
    c.fonte =
        lerFonte(o.value(QLatin1String("fonte")), fonteLayout, onde + QStringLiteral(".fonte"));
  c.quebraLinha = logico(o, "quebraLinha", onde);
  return c;
}

// Just the right and bottom edges need a test, since numero has already refused negative
// coordinates.
void dentro(const CampoLayout& c, double largura, double altura, const QString& onde,
            const QString& area) {
  // Absorbs binary rounding: 0.1 + 0.2 comes out slightly above 0.3 and would be refused on an
  // area exactly 0.3 wide.
  constexpr double folga = 1e-6;
  if (c.x + c.largura > largura + folga || c.y + c.altura > altura + folga)
    recusa(QStringLiteral("%1 (%2) fica fora %3.").arg(onde, c.referencia(), area));
}

QList<CampoLayout> lerCampos(const QJsonObject& o, const QString& onde, const FonteLayout& fonte,
                             const CatalogoCamposLayout& catalogo) {
  QList<CampoLayout> campos;
  const QJsonValue v = o.value(QLatin1String("campos"));
  // A missing list is a valid empty one; a value of another type is an error.
  if (v.isUndefined()) return campos;
  if (!v.isArray()) recusa(QStringLiteral("\"campos\" deve ser uma lista em %1.").arg(onde));
  const QJsonArray a = v.toArray();
  // The path given to lerCampo tells the reader of a message where to look: "campos[2]" for a page
  // field, "itens.campos[2]" for one in the band.
  for (int i = 0; i < a.size(); ++i)
    campos << lerCampo(a.at(i), fonte, catalogo,
                       (onde.isEmpty() ? QString() : onde + QLatin1Char('.')) +
                           QStringLiteral("campos[%1]").arg(i));
  return campos;
}

// ---- writing --------------------------------------------------------------------------

QJsonObject fonteJson(const FonteLayout& f) {
  QJsonObject o{{QStringLiteral("familia"), f.familia}, {QStringLiteral("tamanho"), f.tamanho}};
  if (f.negrito) o.insert(QStringLiteral("negrito"), true);
  if (f.italico) o.insert(QStringLiteral("italico"), true);
  return o;
}

// Members equal to what lerCampo assumes when they are absent are left out: left alignment, empty
// format, no font of its own, no line wrapping. Position and size are written in every case
// because reading requires them.
QJsonObject campoJson(const CampoLayout& c) {
  QJsonObject o;
  if (c.fixo())
    o.insert(QStringLiteral("texto"), c.texto);
  else
    o.insert(QStringLiteral("campo"), c.pipeline + QLatin1Char('.') + c.campo);
  o.insert(QStringLiteral("x"), c.x);
  o.insert(QStringLiteral("y"), c.y);
  o.insert(QStringLiteral("largura"), c.largura);
  o.insert(QStringLiteral("altura"), c.altura);
  if (c.alinhamento == AlinhamentoCampo::Centro)
    o.insert(QStringLiteral("alinhamento"), QStringLiteral("centro"));
  else if (c.alinhamento == AlinhamentoCampo::Direita)
    o.insert(QStringLiteral("alinhamento"), QStringLiteral("direita"));
  if (!c.formato.isEmpty()) o.insert(QStringLiteral("formato"), c.formato);
  if (c.fonte) o.insert(QStringLiteral("fonte"), fonteJson(*c.fonte));
  if (c.quebraLinha) o.insert(QStringLiteral("quebraLinha"), true);
  return o;
}

// Keeps the order of the list, which is also the order in which montarDocumento adds the texts to
// the page.
QJsonArray camposJson(const QList<CampoLayout>& campos) {
  QJsonArray a;
  for (const CampoLayout& c : campos) a.append(campoJson(c));
  return a;
}

// ---- the statements -------------------------------------------------------------------

// The columns of the header, the same in both branches; `c` is the branch's category.
const char* const kColunasNota =
    "SELECT n.id_nota_fiscal, n.codigo_empresa, n.tipo_documento, n.serie, n.especie,"
    "       n.numero_documento, n.data_emissao, n.data_saida_entrada, n.natureza_operacao,"
    "       CASE WHEN n.tipo_documento = 0 THEN 'X' ELSE '' END AS entrada,"
    "       CASE WHEN n.tipo_documento = 1 THEN 'X' ELSE '' END AS saida,"
    "       e.razao_social AS nome_empresa, e.cgc AS cnpj_empresa,"
    "       e.inscricao_estadual AS ie_empresa, e.endereco AS endereco_empresa,"
    "       e.cidade AS cidade_empresa, e.uf AS uf_empresa,"
    "       n.nome_dest, n.cnpj_destinatario, n.dest_inscricao_estadual,"
    "       concat_ws(', ', n.dest_logradouro, n.dest_numero) AS dest_endereco,"
    "       n.dest_bairro, n.dest_municipio, n.dest_uf, n.dest_cep, n.dest_fone,"
    "       n.dest_codigo_pais, n.dest_pais,"
    "       CASE WHEN n.dest_uf = 'EX' THEN 'X' ELSE '' END AS exportacao,"
    "       t.modalidade_frete, t.transp_nome, t.transp_cnpj_cpf, t.transp_ie,"
    "       t.transp_endereco, t.transp_municipio, t.transp_uf,"
    "       t.placa AS placa_veiculo, t.uf_placa, t.rntc, t.placa_reboque,"
    "       vol.quantidade AS quantidade_volumes, vol.especie AS especie_volumes,"
    "       vol.marca AS marca_volumes, vol.peso_bruto, vol.peso_liquido,"
    "       tot.valor_produtos, tot.valor_frete, tot.valor_seguro, tot.valor_desconto,"
    "       tot.valor_outros, tot.valor_bc, tot.valor_icms, tot.valor_bc_st, tot.valor_st,"
    "       tot.valor_ipi, coalesce(tot.valor_nf, n.valor_total) AS valor_total,"
    "       (SELECT string_agg(d.numero || ' - ' || to_char(d.vencimento, 'DD/MM/YYYY') || ' - '"
    "                          || to_char(d.valor, 'FM999G999G990D00'), '; ' ORDER BY d.numero)"
    "          FROM zorva_nfe.nota_fiscal_duplicata d"
    "         WHERE d.id_nota_fiscal = n.id_nota_fiscal) AS condicao_pagamento,"
    "       n.informacoes_complementares,"
    "       coalesce(c.id_layout_nota_fiscal, 0) AS id_layout_nota_fiscal,"
    "       c.descricao AS desc_categoria";

// Expects the invoice under the alias n. The company is an inner join, so an invoice without one
// gives no row, whereas missing transport, totals or volumes just leave nulls. Volumes are grouped
// first to keep one row per invoice: 10 of "CAIXA" and 5 of "SACO" become 15 with the kind
// "CAIXA", the lower of the two texts.
const char* const kJuncoesNota =
    "  JOIN zorva_fis.empresa e ON e.codigo_empresa = n.codigo_empresa"
    "  LEFT JOIN zorva_nfe.nota_fiscal_transporte t ON t.id_nota_fiscal = n.id_nota_fiscal"
    "  LEFT JOIN zorva_nfe.nota_fiscal_total tot ON tot.id_nota_fiscal = n.id_nota_fiscal"
    "  LEFT JOIN (SELECT v.id_nota_fiscal, sum(v.quantidade) AS quantidade,"
    "                    min(v.especie) AS especie, min(v.marca) AS marca,"
    "                    sum(v.peso_bruto) AS peso_bruto, sum(v.peso_liquido) AS peso_liquido"
    "               FROM zorva_nfe.nota_fiscal_volume v GROUP BY v.id_nota_fiscal) vol"
    "    ON vol.id_nota_fiscal = n.id_nota_fiscal";

}  // namespace

// ---- the model ------------------------------------------------------------------------

QString CampoLayout::referencia() const {
  // For a column this is the same pipeline.column form that lerCampo reads, so a message can be
  // searched for in the JSON; a fixed text appears in quotes.
  return fixo() ? QLatin1Char('"') + texto + QLatin1Char('"') : pipeline + QLatin1Char('.') + campo;
}

// The pipeline must be one of the constants exactly; another name gets an empty list and so false.
// The column may come in either case, provided the lists are in upper case, as
// FontesDadosLayout::catalogo makes them.
bool CatalogoCamposLayout::contem(const QString& pipeline, const QString& campo) const {
  const QStringList& lista = pipeline == kPipelineNotaFiscal            ? notaFiscal
                             : pipeline == kPipelineItemNota            ? itemNota
                             : pipeline == kPipelineComprovanteRetencao ? comprovanteRetencao
                                                                        : QStringList();
  return lista.contains(campo.toUpper());
}

// Returns a fully checked layout or throws. The page is read before the fields because their
// bounds are tested against it, and the font before them because their own fonts build on it.
LayoutNotaFiscal lerLayout(const QByteArray& json, const CatalogoCamposLayout& catalogo) {
  if (json.trimmed().isEmpty()) recusa(QStringLiteral("o documento está vazio."));
  QJsonParseError erro;
  const QJsonDocument doc = QJsonDocument::fromJson(json, &erro);
  if (erro.error != QJsonParseError::NoError)
    recusa(QStringLiteral("o documento JSON está malformado (posição %1).").arg(erro.offset));
  if (!doc.isObject()) recusa(QStringLiteral("o documento deve ser um objeto JSON."));
  const QJsonObject raiz = doc.object();
  membrosConhecidos(raiz, {"versao", "pagina", "fonte", "campos", "itens"},
                    QStringLiteral("o documento"));
  const QJsonValue versao = raiz.value(QLatin1String("versao"));
  // JSON numbers are doubles, so 1 and 1.0 both pass. The message tells apart an absent version,
  // another number and a value of the wrong type.
  if (!versao.isDouble() || versao.toDouble() != 1)
    recusa(QStringLiteral("versão %1 não suportada (esperada 1).")
               .arg(versao.isUndefined() ? QStringLiteral("ausente")
                    : versao.isDouble()  ? numeroTexto(versao.toDouble())
                                         : QStringLiteral("inválida")));

  LayoutNotaFiscal l;
  const QString pagina = QStringLiteral("pagina");
  // The page is mandatory; "fonte", "campos" and "itens" may be absent.
  const QJsonObject p = objeto(raiz.value(pagina), pagina);
  membrosConhecidos(p, {"largura", "altura"}, pagina);
  l.largura = numero(p, "largura", pagina, std::nullopt, true);
  l.altura = numero(p, "altura", pagina, std::nullopt, true);
  if (raiz.contains(QLatin1String("fonte")))
    l.fonte = lerFonte(raiz.value(QLatin1String("fonte")), FonteLayout(), QStringLiteral("fonte"));

  l.campos = lerCampos(raiz, QString(), l.fonte, catalogo);
  for (int i = 0; i < l.campos.size(); ++i)
    dentro(l.campos[i], l.largura, l.altura, QStringLiteral("campos[%1]").arg(i),
           QStringLiteral("da página"));

  if (raiz.contains(QLatin1String("itens"))) {
    const QString onde = QStringLiteral("itens");
    const QJsonObject b = objeto(raiz.value(onde), onde);
    membrosConhecidos(b, {"topo", "alturaLinha", "linhas", "continua", "campos"}, onde);
    BandaItens banda;
    banda.topo = numero(b, "topo", onde, std::nullopt, false);
    banda.alturaLinha = numero(b, "alturaLinha", onde, std::nullopt, true);
    // Read as a double so that a fraction can be noticed: 2.5 differs from its floor, 2, and is
    // refused. Zero has already been refused by numero, and the limit of 1000 is tested before the
    // conversion to int.
    const double linhas = numero(b, "linhas", onde, std::nullopt, true);
    if (linhas != std::floor(linhas) || linhas > 1000)
      recusa(QStringLiteral("\"linhas\" deve ser um número inteiro de 1 a 1000 em itens."));
    banda.linhas = int(linhas);
    banda.continua = logico(b, "continua", onde);
    banda.campos = lerCampos(b, onde, l.fonte, catalogo);
    // Tests the whole band, not one row: a top of 100 with 20 rows of 4 ends at 180, which does
    // not fit a page 170 high.
    if (banda.topo + banda.linhas * banda.alturaLinha > l.altura + 1e-6)
      recusa(QStringLiteral("a faixa de itens (%1 linhas de %2 mm a partir de %3 mm) fica fora "
                            "da página.")
                 .arg(banda.linhas)
                 .arg(numeroTexto(banda.alturaLinha), numeroTexto(banda.topo)));
    // Field positions in the band count from the top of the item row. With rows 4 high, a field at
    // y 1 and 3 high fits, and one at y 2 is refused.
    for (int i = 0; i < banda.campos.size(); ++i)
      dentro(banda.campos[i], l.largura, banda.alturaLinha,
             QStringLiteral("itens.campos[%1]").arg(i), QStringLiteral("da linha de itens"));
    l.itens = banda;
  }
  return l;
}

// Writes version 1, the one lerLayout accepts.
QByteArray gravarLayout(const LayoutNotaFiscal& l) {
  QJsonObject raiz{{QStringLiteral("versao"), 1},
                   {QStringLiteral("pagina"), QJsonObject{{QStringLiteral("largura"), l.largura},
                                                          {QStringLiteral("altura"), l.altura}}},
                   {QStringLiteral("fonte"), fonteJson(l.fonte)},
                   {QStringLiteral("campos"), camposJson(l.campos)}};
  // The member is left out when there is no band, since for lerLayout its presence is what makes
  // one.
  if (l.itens) {
    raiz.insert(QStringLiteral("itens"),
                QJsonObject{{QStringLiteral("topo"), l.itens->topo},
                            {QStringLiteral("alturaLinha"), l.itens->alturaLinha},
                            {QStringLiteral("linhas"), l.itens->linhas},
                            {QStringLiteral("continua"), l.itens->continua},
                            {QStringLiteral("campos"), camposJson(l.itens->campos)}});
  }
  return QJsonDocument(raiz).toJson(QJsonDocument::Indented);
}

// ---- statements and data --------------------------------------------------------------

QStringList sqlNotaFiscal() {
  // Both branches use the same column text, which keeps the two sides of the union aligned. They
  // filter on different document types, so one invoice gets its rows from a single branch and
  // UNION ALL has no duplicates across branches to remove. The category is a left join: an invoice
  // without one still returns its header, with layout id 0.
  const QString colunas = QLatin1String(kColunasNota);
  const QString juncoes = QLatin1String(kJuncoesNota);
  // The exit branch takes its category from the order the invoice billed (or the
  // outgoing note's own); the entry branch from the incoming invoice.
  return {
      colunas,
      QStringLiteral("  FROM zorva_nfe.nota_fiscal n"),
      juncoes,
      QStringLiteral("  LEFT JOIN zorva_mat.nota_saida s ON s.id_nota_fiscal = n.id_nota_fiscal"),
      QStringLiteral("  LEFT JOIN zorva_ven.pedido p ON p.sequencial_pedido = s.sequencial_pedido"),
      QStringLiteral("  LEFT JOIN zorva_ven.categoria_pedido c"),
      QStringLiteral("    ON c.codigo_categoria_pedido = coalesce(p.codigo_categoria_pedido,"
                     " s.codigo_categoria_pedido)"),
      QStringLiteral(" WHERE n.id_nota_fiscal = :id_nota_fiscal AND n.tipo_documento = 1"),
      QStringLiteral("UNION ALL"),
      colunas,
      QStringLiteral("  FROM zorva_nfe.nota_fiscal n"),
      juncoes,
      QStringLiteral(
          "  LEFT JOIN zorva_mat.nota_entrada ne ON ne.id_nota_fiscal = n.id_nota_fiscal"),
      QStringLiteral("  LEFT JOIN zorva_mat.categoria_nota_entrada c"),
      QStringLiteral("    ON c.sequencial_categoria_entrada = ne.sequencial_categoria_entrada"),
      QStringLiteral(" WHERE n.id_nota_fiscal = :id_nota_fiscal AND n.tipo_documento = 0")};
}

// The inner select names quantity, weight and tax bases so that the outer one can sum them. The
// windows have no partition, so any row of the invoice carries the totals, which lets a page field
// read them from the first item. With the tax inside the price, 105 at 5 per cent holds 105 / 21 =
// 5 and 110 at 10 per cent holds 110 / 11 = 10. A rate other than 0, 5 or 10 enters none of the
// three bases. The sale item is a left join, so incoming invoices keep their items.
QStringList sqlItemNota() {
  // Items sold by the kilo print the weight of the sale item as their quantity. The
  // value-added tax bases split the item's value by its rate (exempt, 5 and 10 per
  // cent, the tax included in the price); the totals repeat on every row.
  return {
      QStringLiteral("SELECT x.*,"),
      QStringLiteral("       sum(x.quantidade) OVER () AS total_quantidade,"),
      QStringLiteral("       sum(x.peso) OVER () AS total_peso,"),
      QStringLiteral("       sum(x.valor_exento) OVER () AS total_exento,"),
      QStringLiteral("       sum(x.valor_gravado_5) OVER () AS total_gravado_5,"),
      QStringLiteral("       sum(x.valor_gravado_10) OVER () AS total_gravado_10,"),
      QStringLiteral("       round(sum(x.valor_gravado_5) OVER () / 21, 2) AS total_iva_5,"),
      QStringLiteral("       round(sum(x.valor_gravado_10) OVER () / 11, 2) AS total_iva_10,"),
      QStringLiteral("       round(sum(x.valor_gravado_5) OVER () / 21, 2)"),
      QStringLiteral("         + round(sum(x.valor_gravado_10) OVER () / 11, 2) AS total_iva,"),
      QStringLiteral("       sum(x.valor_total) OVER () AS total_itens"),
      QStringLiteral(
          "  FROM (SELECT i.id_item_nota, i.numero_item, i.codigo_produto, i.descricao,"),
      QStringLiteral("               concat_ws(' - ', i.descricao, nullif(i.informacoes_adicionais,"
                     " '')) AS texto_item,"),
      QStringLiteral("               i.ncm, i.cfop, i.codigo_situacao_tributaria, i.unidade,"),
      QStringLiteral("               CASE WHEN upper(i.unidade) = 'KG'"),
      QStringLiteral("                    THEN coalesce(sp.peso_liquido, i.quantidade)"),
      QStringLiteral("                    ELSE i.quantidade END AS quantidade,"),
      QStringLiteral("               CASE WHEN upper(i.unidade) = 'KG'"),
      QStringLiteral("                    THEN coalesce(sp.peso_liquido, i.quantidade)"),
      QStringLiteral("                    ELSE coalesce(sp.peso_liquido, 0) END AS peso,"),
      QStringLiteral("               i.valor_unitario, i.valor_total, i.valor_desconto,"),
      QStringLiteral("               i.base_calculo_icms, i.aliquota_icms, i.valor_icms,"),
      QStringLiteral("               i.aliquota_ipi, i.valor_ipi,"),
      QStringLiteral("               CASE WHEN coalesce(i.aliquota_icms, 0) = 0"),
      QStringLiteral("                    THEN i.valor_total ELSE 0 END AS valor_exento,"),
      QStringLiteral("               CASE WHEN i.aliquota_icms = 5"),
      QStringLiteral("                    THEN i.valor_total ELSE 0 END AS valor_gravado_5,"),
      QStringLiteral("               CASE WHEN i.aliquota_icms = 10"),
      QStringLiteral("                    THEN i.valor_total ELSE 0 END AS valor_gravado_10"),
      QStringLiteral("          FROM zorva_nfe.item_nota i"),
      QStringLiteral(
          "          JOIN zorva_nfe.nota_fiscal n ON n.id_nota_fiscal = i.id_nota_fiscal"),
      QStringLiteral("          LEFT JOIN zorva_ven.item_saida_produto sp"),
      QStringLiteral("            ON n.tipo_documento = 1"),
      QStringLiteral("           AND sp.sequencial_item_saida = i.sequencial_item_origem"),
      QStringLiteral("         WHERE i.id_nota_fiscal = :id_nota_fiscal) x"),
      QStringLiteral(" ORDER BY x.numero_item")};
}

// The order matters because montarDocumento goes to the first row and stays there: the voucher
// with the lowest number is printed, and the id settles ties.
QStringList sqlComprovanteRetencao() {
  return {QStringLiteral("SELECT r.id_comprovante_retencao, r.numero_comprovante,"
                         " r.data_emissao, r.base_calculo, r.aliquota_iva, r.valor_iva,"
                         " r.percentual_retencao, r.valor_retido"),
          QStringLiteral("  FROM zorva_fis.comprovante_retencao_iva r"),
          QStringLiteral(" WHERE r.id_nota_fiscal = :id_nota_fiscal"),
          QStringLiteral(" ORDER BY r.numero_comprovante, r.id_comprovante_retencao")};
}

// Prepares the three queries without opening them. They are created with this object as parent,
// which is why the destructor has nothing to delete.
FontesDadosLayout::FontesDadosLayout(data::Session& sessao, QObject* parent) : QObject(parent) {
  auto query = [&](const char* nome, const QStringList& sql) {
    auto* q = new data::Query(sessao, this);
    q->setObjectName(QLatin1String(nome));
    q->setSql(sql);
    q->paramByName(QStringLiteral("id_nota_fiscal")).setDataType(data::FieldType::Float);
    return q;
  };
  Q_NotaFiscal = query("Q_NotaFiscal", sqlNotaFiscal());
  Q_ItemNota = query("Q_ItemNota", sqlItemNota());
  Q_Imprime_Comprovante_Retencao =
      query("Q_Imprime_Comprovante_Retencao", sqlComprovanteRetencao());
}

FontesDadosLayout::~FontesDadosLayout() = default;

// May be called again for another invoice: each query is closed, given the new id and reopened.
// The three move together, so header, items and vouchers belong to the same invoice.
void FontesDadosLayout::abrir(double id) {
  for (data::Query* q : {Q_NotaFiscal, Q_ItemNota, Q_Imprime_Comprovante_Retencao}) {
    q->close();
    q->paramByName(QStringLiteral("id_nota_fiscal")).setAsFloat(id);
    q->open();
  }
}

// Takes the names from the open queries, so the catalogue follows the statements without a list to
// maintain.
CatalogoCamposLayout FontesDadosLayout::catalogo() {
  // Column names are read from an open query and need no rows, so id 0 serves here. Data already
  // loaded are left alone; testing one query is enough because abrir opens the three together.
  if (!Q_NotaFiscal->active()) abrir(0);
  CatalogoCamposLayout c;
  for (const QString& n : Q_NotaFiscal->fieldNames()) c.notaFiscal << n.toUpper();
  for (const QString& n : Q_ItemNota->fieldNames()) c.itemNota << n.toUpper();
  for (const QString& n : Q_Imprime_Comprovante_Retencao->fieldNames())
    c.comprovanteRetencao << n.toUpper();
  return c;
}

// 0 stands for no layout: the query closed, no such invoice, no category, or a category without a
// layout, which the statement's coalesce turns into 0.
double FontesDadosLayout::idLayout() const {
  if (!Q_NotaFiscal->active() || Q_NotaFiscal->isEmpty()) return 0;
  return Q_NotaFiscal->fieldByName(QStringLiteral("ID_LAYOUT_NOTA_FISCAL")).asFloat();
}

QString FontesDadosLayout::descricaoCategoria() const {
  if (!Q_NotaFiscal->active() || Q_NotaFiscal->isEmpty()) return {};
  return Q_NotaFiscal->fieldByName(QStringLiteral("DESC_CATEGORIA")).asString();
}

// The queries live just for this call; the returned lists are copies of the names and do not
// depend on them.
CatalogoCamposLayout catalogoCamposLayout(data::Session& sessao) {
  FontesDadosLayout f(sessao);
  return f.catalogo();
}

namespace {

// The number formats pad the integer part with zeros up to the zeros the format gives
// before its decimal point ("000000": 45072 prints 045072); the field's own formatting
// does not.
QString zerosAEsquerda(const QString& texto, const QString& formato, data::FieldType tipo) {
  // Texts and dates may also carry a format, but zeros have no place before them.
  if (tipo != data::FieldType::Float && tipo != data::FieldType::Integer &&
      tipo != data::FieldType::LargeInt)
    return texto;
  // Keeps the first of the sections separated by ";" and, in it, what comes before the decimal
  // point: "000.00;-0" gives "000".
  const QString inteira = formato.section(QLatin1Char(';'), 0, 0).section(QLatin1Char('.'), 0, 0);
  // A format with a thousands separator is left to the field's own formatting, as zeros put in
  // front would not be grouped.
  if (inteira.contains(QLatin1Char(','))) return texto;
  const int minimo = int(inteira.count(QLatin1Char('0')));
  // The sign is set aside so that the zeros go after it: -45 with "0000" prints "-0045".
  const bool negativo = texto.startsWith(QLatin1Char('-'));
  QString corpo = negativo ? texto.mid(1) : texto;
  int digitos = 0;
  while (digitos < corpo.size() && corpo.at(digitos).isDigit()) ++digitos;
  // Counts the leading digits of the text: "7,50" with "000.00" has one of three and becomes
  // "007,50". A text that starts with something else, or is long enough already, is returned
  // unchanged.
  if (digitos == 0 || digitos >= minimo) return texto;
  corpo.prepend(QString(minimo - digitos, QLatin1Char('0')));
  return negativo ? QLatin1Char('-') + corpo : corpo;
}

}  // namespace

// Reads the current row of the field's query and moves no cursor; the caller decides which row
// that is.
QString textoCampo(const CampoLayout& c, data::Query& nota, data::Query& item,
                   data::Query* retencao) {
  if (c.fixo()) return c.texto;
  // Without a voucher query its fields print blank instead of failing.
  if (c.pipeline == kPipelineComprovanteRetencao && !retencao) return {};
  data::Query& q = c.pipeline == kPipelineItemNota              ? item
                   : c.pipeline == kPipelineComprovanteRetencao ? *retencao
                                                                : nota;
  // A closed or empty query gives an empty text, so an invoice without vouchers leaves those
  // places blank.
  if (!q.active() || q.isEmpty()) return {};
  data::Field* f = q.findField(c.campo);
  // Layouts from lerLayout were checked against a catalogue, so this catches a layout that does
  // not match the columns of the queries passed in.
  if (!f)
    throw ErroLayout(kPrefixo + QStringLiteral("campo desconhecido \"%1\".").arg(c.referencia()));
  // The format belongs to the query's field, which several layout fields may share with different
  // formats. It is set for this one reading and then put back.
  const QString anterior = f->displayFormat();
  f->setDisplayFormat(c.formato);
  QString t = f->displayText();
  f->setDisplayFormat(anterior);
  // A null keeps its own display text, without zeros added.
  if (!c.formato.isEmpty() && !f->isNull()) t = zerosAEsquerda(t, c.formato, f->dataType());
  return t;
}

namespace {

// The paper is given with its shorter side first and the orientation says how it lies: 297 by 210
// becomes 210 by 297 in landscape. A square page counts as portrait. The zero margins make field
// positions count from the edge of the paper.
reports::PageSetup paginaDe(const LayoutNotaFiscal& l) {
  reports::PageSetup s;
  s.margins = {0, 0, 0, 0};
  if (l.largura <= l.altura) {
    s.paper = {l.largura, l.altura};
  } else {
    s.paper = {l.altura, l.largura};
    s.orientation = reports::Orientation::Landscape;
  }
  return s;
}

// dy shifts the field down the page: 0 for a page field, the top of the item row for a band field.
reports::TextItem itemTexto(const CampoLayout& c, const FonteLayout& fonteLayout, double dy,
                            const QString& texto) {
  reports::TextItem t;
  t.box = QRectF(c.x, c.y + dy, c.largura, c.altura);
  t.text = texto;
  // A field's own font is complete, so it replaces the layout's instead of merging with it.
  const FonteLayout& f = c.fonte ? *c.fonte : fonteLayout;
  t.font.family = f.familia;
  t.font.pointSize = f.tamanho;
  t.font.bold = f.negrito;
  t.font.italic = f.italico;
  t.halign = c.alinhamento == AlinhamentoCampo::Centro    ? reports::HAlign::Center
             : c.alinhamento == AlinhamentoCampo::Direita ? reports::HAlign::Right
                                                          : reports::HAlign::Left;
  t.valign = reports::VAlign::Center;
  // Without wrapping, a text too long for its box is clipped rather than run into the next field.
  t.mode = c.quebraLinha ? reports::TextMode::Wrap : reports::TextMode::Clip;
  return t;
}

}  // namespace

// Leaves the item cursor on its first row and the voucher cursor on its own first row. The invoice
// query is read where it stands.
reports::Document montarDocumento(const LayoutNotaFiscal& l, data::Query& nota, data::Query& item,
                                  data::Query* retencao) {
  const int itens = item.active() ? item.recordCount() : 0;
  int paginas = 1;
  if (l.itens && itens > l.itens->linhas) {
    // A layout that does not continue on further pages refuses the invoice, so that no item is
    // left off the print unnoticed.
    if (!l.itens->continua)
      throw ErroLayout(QStringLiteral("A nota fiscal tem %1 itens e o layout comporta %2 por "
                                      "formulário. Por favor, verifique!")
                           .arg(itens)
                           .arg(l.itens->linhas));
    // Division rounded up: 45 items with 20 rows a page give (45 + 19) / 20 = 3 pages. The row
    // count must be at least 1, which lerLayout ensures.
    paginas = (itens + l.itens->linhas - 1) / l.itens->linhas;
  }
  // The page fields read before the rows move.
  if (item.active()) item.first();
  QStringList textosPagina;
  if (retencao && retencao->active()) retencao->first();
  // Read once and repeated on each page. An item column used outside the band shows the value of
  // the first item, which suits the totals that repeat on every row.
  for (const CampoLayout& c : l.campos) textosPagina << textoCampo(c, nota, item, retencao);

  reports::Document doc;
  const reports::PageSetup setup = paginaDe(l);
  for (int p = 0; p < paginas; ++p) {
    reports::Page& pagina = doc.addPage(setup);
    for (int i = 0; i < l.campos.size(); ++i)
      pagina.items.emplace_back(itemTexto(l.campos[i], l.fonte, 0, textosPagina[i]));
    // Without a band or items the page count is 1, and the page carries its own fields alone.
    if (!l.itens || itens == 0) continue;
    // With 20 rows a page and 45 items, the pages take the items 0 to 19, 20 to 39 and 40 to 44.
    const int inicio = p * l.itens->linhas;
    const int fim = std::min(itens, inicio + l.itens->linhas);
    // The previous page's loop has moved the cursor on, so each page goes back to the start and
    // steps forward to its own first item.
    item.first();
    for (int r = 0; r < inicio; ++r) item.next();
    for (int r = inicio; r < fim; ++r, item.next()) {
      // The position restarts on each page: with a top of 100 and rows 4 high, items 2 and 22 both
      // lie at 108 when a page holds 20.
      const double dy = l.itens->topo + (r - inicio) * l.itens->alturaLinha;
      for (const CampoLayout& c : l.itens->campos)
        pagina.items.emplace_back(itemTexto(c, l.fonte, dy, textoCampo(c, nota, item, retencao)));
      // Records the strip the item occupies. The row number runs through the whole document, while
      // the top is relative to the page.
      reports::BandPlacement b;
      b.kind = reports::BandKind::Detail;
      b.name = QStringLiteral("itens");
      b.top = dy;
      b.height = l.itens->alturaLinha;
      b.row = r;
      pagina.bands.push_back(b);
    }
  }
  // Puts the cursor back so that the next reader of the same query finds the first item.
  if (item.active()) item.first();
  return doc;
}

// Draws the layout without data, on a single page: page fields show their fixed text or the
// column's name where a value would be.
reports::Document documentoModelo(const LayoutNotaFiscal& l) {
  reports::Document doc;
  reports::Page& pagina = doc.addPage(paginaDe(l));
  for (const CampoLayout& c : l.campos)
    pagina.items.emplace_back(itemTexto(c, l.fonte, 0, c.fixo() ? c.texto : c.campo));
  if (l.itens) {
    // A thin grey frame marks the area of the whole band, 80 high for 20 rows of 4, while the
    // band's fields are placed on its first row alone.
    reports::RectItem faixa;
    faixa.box = QRectF(0, l.itens->topo, l.largura, l.itens->linhas * l.itens->alturaLinha);
    faixa.penWidthMm = 0.1;
    faixa.penColor = Qt::gray;
    pagina.items.emplace_back(faixa);
    for (const CampoLayout& c : l.itens->campos)
      pagina.items.emplace_back(itemTexto(c, l.fonte, l.itens->topo, c.campo));
  }
  return doc;
}

// Finds the invoice with the highest id whose category uses the layout. The category is an inner
// join here, since an invoice without one cannot match. The aggregate returns one row even when
// nothing matches, and coalesce makes that 0, so reading the first value needs no test for an
// empty result.
double notaParaVisualizacao(data::Session& s, double id) {
  // The same ways to the category as the invoice's statement takes.
  const data::Result r = s.exec(
      QStringLiteral("SELECT coalesce(max(id_nota_fiscal), 0) FROM ("
                     " SELECT n.id_nota_fiscal FROM zorva_nfe.nota_fiscal n"
                     "   JOIN zorva_mat.nota_saida s ON s.id_nota_fiscal = n.id_nota_fiscal"
                     "   LEFT JOIN zorva_ven.pedido p ON p.sequencial_pedido = s.sequencial_pedido"
                     "   JOIN zorva_ven.categoria_pedido c ON c.codigo_categoria_pedido ="
                     "     coalesce(p.codigo_categoria_pedido, s.codigo_categoria_pedido)"
                     "  WHERE n.tipo_documento = 1 AND c.id_layout_nota_fiscal = $1"
                     " UNION ALL"
                     " SELECT n.id_nota_fiscal FROM zorva_nfe.nota_fiscal n"
                     "   JOIN zorva_mat.nota_entrada ne ON ne.id_nota_fiscal = n.id_nota_fiscal"
                     "   JOIN zorva_mat.categoria_nota_entrada c"
                     "     ON c.sequencial_categoria_entrada = ne.sequencial_categoria_entrada"
                     "  WHERE n.tipo_documento = 0 AND c.id_layout_nota_fiscal = $1) x"),
      {{id, data::FieldType::Float}});
  return r.value(0, 0).toDouble();
}

// An id without a record returns with existe left as it was built, so callers test that before
// using the rest.
RegistroLayout lerRegistroLayout(data::Session& s, double id) {
  RegistroLayout r;
  const data::Result res =
      s.exec(QStringLiteral("SELECT id_layout_nota_fiscal, descricao, layout"
                            "  FROM zorva_fis.layout_nota_fiscal WHERE id_layout_nota_fiscal = $1"),
             {{id, data::FieldType::Float}});
  if (res.rowCount() == 0) return r;
  r.existe = true;
  r.id = res.value(0, 0).toDouble();
  r.descricao = res.text(0, 1);
  // Converted to UTF-8 bytes, the form lerLayout takes. The text is not parsed here, so a record
  // whose layout would be refused can still be loaded.
  r.layout = res.text(0, 2).toUtf8();
  return r;
}

}  // namespace edocs
