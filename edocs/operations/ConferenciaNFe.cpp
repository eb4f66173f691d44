/*
 * Builds the conference copy page by page, straight from the zorva_nfe views, and hands it to a
 * callback that previews or prints it. The preview and print entry points reduce the selection to
 * document ids, montarConferencia turns each id into pages, and the callback runs only if some
 * page came out. Layout is done by hand in millimetres: a small page cursor writes cells at its
 * current height, and the code that uses it moves the cursor down. Both entry points let the last
 * selected row decide whether the copy counts as cancelled.
 */
#include "edocs/operations/ConferenciaNFe.h"

#include <QLocale>

#include "platform/data/Session.h"
#include "edocs/operations/SaidasNFe.h"

namespace edocs {

namespace {

// Ids travel as double but are bound as 64-bit integers, so any fraction is cut off before it
// reaches the id comparison in the SQL.
data::BoundValue inteiro(double v) {
  return {QVariant(static_cast<qlonglong>(v)), data::FieldType::Unknown};
}

const QLocale& br() {
  static const QLocale l(QLocale::Portuguese, QLocale::Brazil);
  return l;
}
// Turns the database's plain number text into Brazilian notation, so "1234.5" prints as
// "1.234,50". Text that does not parse as a number prints as zero.
QString valor(const QString& t, int casas = 2) { return br().toString(t.toDouble(), 'f', casas); }

// Positions are millimetres on an A4 sheet: the content is 210 - 12.7 = 197.3 wide and the last
// usable height is 297 - 6.35 = 290.65.
constexpr double kM = 6.35;           // margins
constexpr double kL = 210 - 2 * kM;   // content width
constexpr double kAltura = 297 - kM;  // last usable line
constexpr double kLinha = 4.2;

// A writing cursor over the document. The page pointer is null until nova() runs, so nova() must
// come before any drawing call. Drawing a cell or a box leaves y alone, which lets several cells
// share a line; the caller adds the line height afterwards.
struct Pagina {
  reports::Document& doc;
  reports::Page* p = nullptr;
  double y = kM;

  void nova() {
    reports::PageSetup s;
    s.margins = {kM, kM, kM, kM};
    p = &doc.addPage(s);
    y = kM;
  }
  // x counts from the left margin, not from the edge of the sheet, so x = 0 with w = kL spans the
  // whole content width.
  void texto(double x, double w, const QString& t, bool negrito = false, double tam = 7,
             reports::HAlign a = reports::HAlign::Left) {
    reports::TextItem i;
    i.box = QRectF(kM + x, y, w, kLinha);
    i.text = t;
    i.font.pointSize = tam;
    i.font.bold = negrito;
    i.halign = a;
    p->items.emplace_back(i);
  }
  void caixa(double altura) {
    reports::RectItem r;
    r.box = QRectF(kM, y, kL, altura);
    p->items.emplace_back(r);
  }
  // A heading uses 5.2 mm in all: a gap of 1 before it and one line of 4.2 after, leaving y ready
  // for the section's first line.
  void secao(const QString& t) {
    y += 1;
    texto(0, kL, t, true, 7);
    y += kLinha;
  }
};

// Any code other than 0, 1 or 2 takes the default label.
QString frete(int m) {
  switch (m) {
    case 0:
      return QStringLiteral("0-Emitente");
    case 1:
      return QStringLiteral("1-Dest/Rem");
    case 2:
      return QStringLiteral("2-Terceiros");
    default:
      return QStringLiteral("9-Sem Frete");
  }
}

}  // namespace

// There are always three entries, because the issuer block prints one on each of its three lines;
// the blank in the cancelled title holds the middle place.
QStringList titulosConferencia(bool cancelada) {
  return cancelada ? QStringList{QStringLiteral("Documento"), QStringLiteral(" "),
                                 QStringLiteral("Cancelado")}
                   : QStringList{QStringLiteral("Documento"), QStringLiteral("para"),
                                 QStringLiteral("Conferência")};
}

// Each id found starts on a fresh page. An id without a row in the view is skipped, so the result
// may have no pages at all, and both callers test for that. The cancelled flag changes the titles
// only, not the data read.
reports::Document montarConferencia(data::Session& s, const QList<double>& ids, bool cancelada,
                                    const QImage& logo) {
  reports::Document doc;
  const QStringList titulos = titulosConferencia(cancelada);
  for (double id : ids) {
    // The code below addresses these columns by position, so the order here is part of the layout.
    // Columns 13 to 20 must stay together and in the order of the tax labels. The FCP share is
    // taken out of the ICMS and ST values: an ICMS of 100 with an FCP of 10 prints as 90.
    const data::Result h = s.exec(
        QStringLiteral(
            "SELECT coalesce(emit_fantasia, emit_razao_social, ''),"
            " concat_ws(', ', emit_logradouro, emit_numero, emit_bairro),"
            " concat_ws(' - ', emit_municipio, emit_uf), coalesce(emit_fone, ''),"
            " coalesce(numero_documento::text, ''), coalesce(serie, ''),"
            " CASE WHEN tipo_documento = 0 THEN 2 ELSE 1 END,"
            " coalesce(nome_dest, ''), coalesce(cnpj_destinatario, ''),"
            " concat_ws(', ', dest_logradouro, dest_numero, dest_bairro),"
            " concat_ws(' - ', dest_municipio, dest_uf), to_char(data_emissao, 'DD/MM/YYYY'),"
            " coalesce(natureza_operacao, ''), coalesce(valor_bc, 0),"
            " coalesce(valor_icms, 0) - coalesce(valor_fcp, 0), coalesce(valor_bc_st, 0),"
            " coalesce(valor_st, 0) - coalesce(valor_fcp_st, 0), coalesce(valor_produtos, 0),"
            " coalesce(valor_frete, 0), coalesce(valor_ipi, 0), coalesce(valor_nf, 0),"
            " coalesce(transp_nome, ''), modalidade_frete, coalesce(placa, ''),"
            " coalesce(vol_quantidade, 0), coalesce(vol_peso_bruto, 0),"
            " coalesce(vol_peso_liquido, 0), coalesce(informacoes_complementares, ''), ''"
            " FROM zorva_nfe.vw_nfe2 WHERE id_nota_fiscal = $1"),
        {inteiro(id)});
    if (h.rowCount() == 0) continue;
    auto c = [&](int col) { return h.text(0, col); };
    Pagina pg{doc};
    pg.nova();
    // issuer block, title and number
    if (!logo.isNull()) {
      // The image ends 25 mm from the margin, which is why the issuer's text starts at 27. The
      // text keeps that place when there is no logo.
      reports::ImageItem im;
      im.box = QRectF(kM + 1, pg.y + 1, 24, 18);
      im.image = logo;
      im.keepAspect = true;
      pg.p->items.emplace_back(im);
    }
    // The top is remembered so that the cursor can jump to topo + 23, one millimetre below the 22
    // mm box, however far the three lines inside it moved y.
    const double topo = pg.y;
    pg.caixa(22);
    pg.y += 1;
    pg.texto(27, 90, c(0), true, 9);
    pg.texto(120, 40, titulos.value(0), true, 10, reports::HAlign::Center);
    pg.texto(160, kL - 160, QStringLiteral("Nº ") + c(4), true, 9, reports::HAlign::Right);
    pg.y += kLinha + 1;
    pg.texto(27, 90, c(1));
    pg.texto(120, 40, titulos.value(1), true, 10, reports::HAlign::Center);
    pg.texto(160, kL - 160, QStringLiteral("Série ") + c(5), false, 8, reports::HAlign::Right);
    pg.y += kLinha + 1;
    pg.texto(27, 90, c(2) + QStringLiteral("  Fone: ") + c(3));
    pg.texto(120, 40, titulos.value(2), true, 10, reports::HAlign::Center);
    // The SELECT maps tipo_documento 0 to 2 and everything else to 1, so "2" here means an
    // incoming document.
    pg.texto(
        160, kL - 160,
        c(6) == QLatin1String("2") ? QStringLiteral("0 - Entrada") : QStringLiteral("1 - Saída"),
        false, 8, reports::HAlign::Right);
    pg.y = topo + 23;
    pg.texto(0, kL, QStringLiteral("Natureza da Operação: ") + c(12));
    pg.y += kLinha;
    pg.secao(QStringLiteral("Destinatário/Remetente"));
    pg.texto(0, 120, c(7));
    pg.texto(120, 50, c(8));
    pg.texto(170, kL - 170, c(11), false, 7, reports::HAlign::Right);
    pg.y += kLinha;
    pg.texto(0, kL, c(9) + QStringLiteral("  ") + c(10));
    pg.y += kLinha;
    // duplicates above zero
    const data::Result f =
        s.exec(QStringLiteral("SELECT numero, to_char(vencimento, 'DD/MM/YYYY'), valor FROM"
                              " zorva_nfe.vw_fatura2 WHERE id_nota_fiscal = $1 AND valor > 0"
                              " ORDER BY numero"),
               {inteiro(id)});
    pg.secao(QStringLiteral("Fatura / Duplicata"));
    for (int i = 0; i < f.rowCount(); ++i) {
      pg.texto((i % 4) * (kL / 4), kL / 4,
               f.text(i, 0) + QStringLiteral("  ") + f.text(i, 1) + QStringLiteral("  R$ ") +
                   valor(f.text(i, 2)));
      // Duplicates go four to a row, and the cursor drops after the fourth cell or after the last
      // one. Five duplicates take two rows, with the fifth alone on the second; with none, nothing
      // is added below the heading.
      if (i % 4 == 3 || i + 1 == f.rowCount()) pg.y += kLinha;
    }
    pg.secao(QStringLiteral("Cálculo do Imposto"));
    const QStringList rotulos{QStringLiteral("Base ICMS"),      QStringLiteral("Valor ICMS"),
                              QStringLiteral("Base ICMS ST"),   QStringLiteral("Valor ICMS ST"),
                              QStringLiteral("Valor Produtos"), QStringLiteral("Frete"),
                              QStringLiteral("Valor IPI"),      QStringLiteral("Valor Total")};
    for (int i = 0; i < rotulos.size(); ++i)
      pg.texto(i * (kL / 8), kL / 8, rotulos.at(i), false, 6);
    pg.y += kLinha;
    // Value i comes from column 13 + i, so "Frete", the sixth label, reads column 18. The cell is
    // 1 mm narrower than its label so that right-aligned numbers do not touch the next one.
    for (int i = 0; i < rotulos.size(); ++i)
      pg.texto(i * (kL / 8), kL / 8 - 1, valor(c(13 + i)), false, 7, reports::HAlign::Right);
    pg.y += kLinha;
    pg.secao(QStringLiteral("Transportador / Volumes Transportados"));
    pg.texto(0, 90, c(21));
    pg.texto(90, 30, frete(c(22).toInt()));
    pg.texto(120, 25, c(23));
    pg.texto(145, kL - 145,
             QStringLiteral("Vol. ") + valor(c(24), 0) + QStringLiteral("  P.B. ") +
                 valor(c(25), 3) + QStringLiteral("  P.L. ") + valor(c(26), 3));
    pg.y += kLinha;
    // items
    pg.secao(QStringLiteral("Dados dos Produtos / Serviços"));
    // Each cell reaches to the start of the next and the last one to the content width, 197.3 -
    // 178 = 19.3. The item rows repeat the same xs, and both arrays must change together. The
    // cursor is captured by reference, so after nova() the header lands on the new page.
    auto cabecalho = [&pg] {
      const double xs[] = {0, 20, 85, 100, 108, 117, 126, 142, 160, 178};
      const char* ts[] = {"Código", "Descrição", "NCM",    "CST",     "CFOP",
                          "Un",     "Qtde",      "V.Unit", "V.Total", "ICMS"};
      for (int i = 0; i < 10; ++i)
        pg.texto(xs[i], (i + 1 < 10 ? xs[i + 1] : kL) - xs[i], QString::fromUtf8(ts[i]), true, 6);
      pg.y += kLinha;
    };
    cabecalho();
    const data::Result it =
        s.exec(QStringLiteral("SELECT coalesce(codigo_produto, ''), concat_ws(' ', descricao, "
                              "informacoes_adicionais),"
                              " coalesce(ncm, ''), tag_icms, coalesce(cfop::text, ''),"
                              " coalesce(unidade, ''), coalesce(quantidade, 0),"
                              " coalesce(valor_unitario, 0), coalesce(valor_total, 0),"
                              " coalesce(valor_icms, 0) FROM zorva_nfe.vw_item_nfe2"
                              " WHERE id_nota_fiscal = $1 ORDER BY numero_item"),
               {inteiro(id)});
    for (int i = 0; i < it.rowCount(); ++i) {
      // Rows stop 20 mm above the last usable height, at 270.65, to leave room for the additional
      // data. A continuation page repeats only the column header, not the issuer block.
      if (pg.y + kLinha > kAltura - 20) {
        pg.nova();
        cabecalho();
      }
      const double xs[] = {0, 20, 85, 100, 108, 117, 126, 142, 160, 178};
      const QString vs[] = {it.text(i, 0),           it.text(i, 1),           it.text(i, 2),
                            it.text(i, 3),           it.text(i, 4),           it.text(i, 5),
                            valor(it.text(i, 6), 4), valor(it.text(i, 7), 4), valor(it.text(i, 8)),
                            valor(it.text(i, 9))};
      // Columns from 6 on hold numbers and are right-aligned; quantity and unit value carry four
      // decimals, the two totals two.
      for (int k = 0; k < 10; ++k)
        pg.texto(xs[k], (k + 1 < 10 ? xs[k + 1] : kL) - xs[k], vs[k], false, 6,
                 k >= 6 ? reports::HAlign::Right : reports::HAlign::Left);
      pg.y += kLinha;
    }
    pg.secao(QStringLiteral("Dados Adicionais"));
    reports::TextItem adicionais;
    // The box takes whatever height the page has left. After an item row at the limit, y is
    // 270.65, the heading moves it to 275.85, and 14.8 mm remain; the maximum keeps the box at
    // least one line high.
    adicionais.box = QRectF(kM, pg.y, kL, std::max(kLinha, kAltura - pg.y));
    adicionais.text = (c(27) + QLatin1Char(' ') + c(28)).trimmed();
    adicionais.font.pointSize = 6;
    adicionais.mode = reports::TextMode::Wrap;
    pg.p->items.emplace_back(adicionais);
  }
  return doc;
}

int tarjaCancelada(data::Session& s, const NFeSelecionada& nfe) {
  // max() without grouping returns one row even when the company has no parameters, and coalesce
  // turns its null into 0, so the result can be read without checking the row count.
  const data::Result r =
      s.exec(QStringLiteral("SELECT coalesce(max(nfe_tarja_cancelada), 0) FROM zorva_ven.parametros"
                            " WHERE codigo_empresa = $1"),
             {{QVariant(nfe.codigo_empresa), data::FieldType::Unknown}});
  return r.text(0, 0).toInt();
}

const QImage& LogoJanela::logo(data::Session& s, int codigo_empresa) {
  if (lido_) return logo_;
  // Set before the query runs, so a failed read is not tried again and later calls return the null
  // image. The company code of the first call decides the image; later codes are not looked at.
  lido_ = true;
  ++leituras_;
  try {
    const data::Result r =
        s.exec(QStringLiteral("SELECT logotipo FROM zorva_fis.empresa WHERE codigo_empresa = $1"),
               {{QVariant(codigo_empresa), data::FieldType::Unknown}});
    if (r.rowCount() > 0 && !r.isNull(0, 0)) logo_.loadFromData(r.value(0, 0).toByteArray());
  } catch (const std::exception&) {
    // no logo: the report prints without it
  }
  return logo_;
}

namespace {
QList<double> locais(const QList<NFeSelecionada>& selecao) {
  QList<double> ids;
  for (const NFeSelecionada& n : selecao)
    if (classeSaida(n) == ClasseSaida::Local) ids << n.id_nota_fiscal;
  return ids;
}
}  // namespace

void previewConferencia(JanelaEdoc& janela, const QList<NFeSelecionada>& selecao,
                        const SaidaRelatorio& saida, const QImage& logo) {
  // A non-empty list of ids proves that the selection is not empty, which makes the call to last()
  // below valid. That row is the last of the whole selection, even if it is not a local one
  // itself.
  const QList<double> ids = locais(selecao);
  if (ids.isEmpty()) return;
  const NFeSelecionada& ultima = selecao.last();
  const bool cancelada = ultima.situacao == QLatin1String("C");
  if (cancelada && tarjaCancelada(janela.sessao(), ultima) == 0) {
    janela.dialogos().aviso(QStringLiteral(
        "ATENÇÃO! Somente é permitido visualizar uma nota que não esteja cancelada!"));
    return;
  }
  const reports::Document doc = montarConferencia(janela.sessao(), ids, cancelada, logo);
  if (!doc.isEmpty()) saida(doc, QStringLiteral("Conferencia"), true);
}

// False means that nothing went to the output: the selection is empty, its last row is not
// cancelled, the stripe parameter is not exactly 1, or no page was built.
bool imprimeConferenciaCancelada(JanelaEdoc& janela, const QList<NFeSelecionada>& selecao,
                                 const SaidaRelatorio& saida, const QImage& logo) {
  if (selecao.isEmpty()) return false;
  const NFeSelecionada& ultima = selecao.last();
  if (ultima.situacao != QLatin1String("C") || tarjaCancelada(janela.sessao(), ultima) != 1)
    return false;
  // Unlike the preview, this also requires each row to be cancelled, since every page will carry
  // the "Cancelado" title. An empty list gives an empty document and ends in the false return
  // below.
  QList<double> ids;
  for (const NFeSelecionada& n : selecao)
    if (classeSaida(n) == ClasseSaida::Local && n.situacao == QLatin1String("C"))
      ids << n.id_nota_fiscal;
  const reports::Document doc = montarConferencia(janela.sessao(), ids, true, logo);
  if (doc.isEmpty()) return false;
  saida(doc, QStringLiteral("Conferencia"), false);
  return true;
}

}  // namespace edocs
