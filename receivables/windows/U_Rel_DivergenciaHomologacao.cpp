/*
 * Prints the divergences found when checking slips for homologation. One query joins each
 * divergence to its account, title, company, species, agency and bank. The report groups the rows
 * under a header with those descriptions and lists the changed field with its old and new values.
 * The report reads from the open query, so the query must stay open until the preview is done.
 */
#include "receivables/windows/U_Rel_DivergenciaHomologacao.h"

#include "frame/dialogs/U_Preview.h"
#include "platform/data/Query.h"
#include "frame/FuncoesJanela.h"
#include "frame/routines/Funcoes.h"
#include "platform/reports/Frame.h"

// There is no filter, so every row of the divergence table visible to the session is read. The
// joins are inner: a divergence whose account, title or species is missing drops out. Company 3
// shows as "(03)", and account 1234 with digit 5 as "1234-5". The coalesce calls stop one missing
// name from turning the whole text null.
QString TF_Rel_DivergenciaHomologacao::sqlDivergencias() {
  return QStringLiteral(
      "SELECT '(' || lpad(e.codigo_empresa::text, 2, '0') || ') ' || e.razao_social AS "
      "razao_social,\n"
      "       b.codigo_banco || ' - ' || b.nome AS banco_descricao,\n"
      "       ag.codigo_agencia || ' - ' || coalesce(ag.nome, '') AS agencia_descricao,\n"
      // an account without its own digit (the number may carry it) gets no "-" of its own
      "       cc.numero_conta || CASE WHEN trim(coalesce(cc.digito, '')) <> '' THEN '-' || "
      "cc.digito ELSE '' END || ' - ' || coalesce(cc.nome, '') AS conta_descricao,\n"
      "       ec.id_especie_cobranca || ' - ' || ec.descricao AS especie_cobranca_descricao,\n"
      "       d.campo_alterado, d.valor_antigo, d.valor_novo\n"
      "  FROM zorva_fin.divergencia_homologacao_boleto d\n"
      "  JOIN zorva_fin.conta_corrente cc ON cc.sequencial_conta_corrente = "
      "d.sequencial_conta_corrente\n"
      "  JOIN zorva_fin.titulo_receber t ON t.sequencial_titulo_receber = "
      "d.sequencial_titulo_receber\n"
      "  JOIN zorva_fis.empresa e ON e.codigo_empresa = t.codigo_empresa\n"
      "  JOIN zorva_fin.especie_cobranca ec ON ec.id_especie_cobranca = d.id_especie_cobranca\n"
      "  JOIN zorva_fin.agencia ag ON ag.sequencial_agencia = cc.sequencial_agencia\n"
      "  JOIN zorva_fin.banco b ON b.codigo_banco = ag.codigo_banco\n"
      " ORDER BY d.campo_alterado");
}

// Leaves q open, and the returned report keeps a pointer to it, so the caller must keep q alive
// while the report is in use.
reports::Report TF_Rel_DivergenciaHomologacao::relatorio(data::Query& q) {
  using reports::Font;
  using reports::TextMode;
  q.setSql(sqlDivergencias());
  q.open();
  reports::Report r;
  r.setDataSet(&q);
  reports::ReportFrame f;
  f.title = QStringLiteral("Divergências Homologação Boleto");
  f.productLine = QStringLiteral("MEROVANT Software");
  f.logo = LogotipoEmpresa();  // a company without a logo prints none
  reports::applyFrame(r, f);
  // Dereferenced without a check, so applyFrame must run first to provide the footer band.
  reports::Band& rodape = *r.findBand(reports::BandKind::PageFooter);
  if (reports::Element* pagina = rodape.find(reports::frame::kPage))
    std::get<reports::TextItem>(pagina->item).text = QStringLiteral("{page} de {pages}");
  rodape.addText({46, 1.5, 12, 4}, QStringLiteral("Usuário:"), f.footerFont);
  rodape.addText({58, 1.5, 40, 4}, UsuarioBanco(), f.footerFont).name =
      QStringLiteral("ppabl_USUARIO");

  // the pair of the divergences (company, bank, agency, account, species) heads its rows,
  // again at the top of each continued page
  const Font rotulo{QStringLiteral("DejaVu Sans"), 8, true};
  const Font texto{QStringLiteral("DejaVu Sans"), 8};
  // The key joins the first five columns by position, so their order in the SELECT matters. The
  // separator keeps "ab" and "c" distinct from "a" and "bc".
  reports::Group& par = r.addGroup([](const data::DataSet& d, int linha) {
    QStringList v;
    for (int c = 0; c < 5; ++c) v << d.textAt(linha, c);
    return QVariant(v.join(u'|'));
  });
  par.repeatHeader = true;
  // The height of 38 holds five lines from 1 to 27.5, the column titles from 31 to 35.5 and the
  // rule at 36.5. Another line would need more height and lower titles.
  reports::Band& cabecalho = par.setHeader(38);
  // Each campo must equal a column alias in sqlDivergencias. The captions carry accents and are
  // read as UTF-8.
  const struct {
    const char* legenda;
    const char* campo;
  } linhas[] = {{"Empresa:", "razao_social"},
                {"Banco:", "banco_descricao"},
                {"Agência:", "agencia_descricao"},
                {"Conta Corrente:", "conta_descricao"},
                {"Espécie Cobrança:", "especie_cobranca_descricao"}};
  double y = 1;
  for (const auto& l : linhas) {
    cabecalho.addText({0, y, 30, 4.5}, QString::fromUtf8(l.legenda), rotulo);
    cabecalho.addField({30, y, 160, 4.5}, QString::fromLatin1(l.campo), texto);
    y += 5.5;
  }
  cabecalho.addText({0, 31, 60, 4.5}, QStringLiteral("Campo Alterado"), rotulo);
  cabecalho.addText({62, 31, 63, 4.5}, QStringLiteral("Valor Antigo"), rotulo);
  cabecalho.addText({127, 31, 63, 4.5}, QStringLiteral("Valor Novo"), rotulo);
  cabecalho.addLine({0, 36.5}, {190, 36.5}, 0.2);

  // one row a divergence, the values as memos of as many lines as they need
  reports::Band& detalhe = r.band(reports::BandKind::Detail, 5);
  // Stretching works together with the wrapped fields below: a long value grows the row instead of
  // staying within its height of 4. The x positions repeat those of the column titles.
  detalhe.stretch = true;
  detalhe.addField({0, 0.5, 60, 4}, QStringLiteral("campo_alterado"), texto, reports::HAlign::Left,
                   TextMode::Wrap);
  detalhe.addField({62, 0.5, 63, 4}, QStringLiteral("valor_antigo"), texto, reports::HAlign::Left,
                   TextMode::Wrap);
  detalhe.addField({127, 0.5, 63, 4}, QStringLiteral("valor_novo"), texto, reports::HAlign::Left,
                   TextMode::Wrap);
  return r;
}

void TF_Rel_DivergenciaHomologacao::Pr_ImprimeDivergenciaHomologacao() {
  data::Query q(s_);
  const reports::Report r = relatorio(q);
  TF_Preview p;
  p.Execute(r);
  // Closed only after the preview returns, because the report draws its rows from this query.
  q.close();
}
