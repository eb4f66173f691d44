/*
 * Builds the conference copy of transport documents (CT-e), marked as having no fiscal value. For
 * each id it reads the main row with the issuer, opens a sheet and draws the blocks from top to
 * bottom, querying components, quantities, documents and vehicles on the way. The sheet's y is the
 * running position: fields of one row share it, and the code then moves it down by kLinha. The
 * page counter belongs to the caller and runs on through all the ids.
 */
#include "edocs_other/windows/DacteConferencia.h"

#include <QLocale>
#include <QRegularExpression>

#include "edocs_other/windows/FolhaConferencia.h"
#include "platform/data/Session.h"

namespace cte {

namespace {

constexpr double kM = 8;             // margins
// 210 - 2 * 8 = 194. The fields below use literal widths that add up to it row by row (97 + 97,
// 130 + 64, 30 + 50 + 35 + 40 + 39), so a change of margin has to be carried into them.
constexpr double kL = 210 - 2 * kM;  // content width
constexpr double kLinha = conferencia::Folha::kLinha;

const QLocale& br() {
  static const QLocale l(QLocale::Portuguese, QLocale::Brazil);
  return l;
}
// "#,0.00" in pt-BR.
QString valor(const QVariant& v) { return br().toString(v.toDouble(), 'f', 2); }

// A page of the copy: the band shows the issuer beside the logo and, on its right, the
// document's title, number and page count.
class Folha : public conferencia::Folha {
 public:
  // Keeps a reference to the counter, which must outlive the sheet.
  Folha(reports::Document& doc, int& contador, const QImage& logo, QStringList cabecalho,
        QString numero)
      : conferencia::Folha(doc, logo, kM),
        contador_(contador),
        cabecalho_(std::move(cabecalho)),
        numero_(std::move(numero)) {}

 protected:
  void faixa(double topo) override {
    // Counted before it is drawn: a counter that comes in as 0 shows "1/1" on the first band and
    // "1/2" on the next, the "1/" being fixed text.
    ++contador_;
    for (int i = 0; i < cabecalho_.size(); ++i) {
      texto(30, 95, cabecalho_[i], i == 0, i == 0 ? 9 : 7);
      y += kLinha;
    }
    // Back to the top, so that the title block stands beside the issuer's lines and not under
    // them.
    y = topo + 1.5;
    texto(128, 66, QStringLiteral("DACTE"), true, 11, reports::HAlign::Center);
    y += 5;
    texto(128, 66, QStringLiteral("Documento para Conferência"), true, 8, reports::HAlign::Center);
    y += kLinha;
    texto(128, 66, QStringLiteral("Sem valor fiscal"), false, 7, reports::HAlign::Center);
    y += kLinha;
    texto(128, 66, numero_, true, 8, reports::HAlign::Center);
    y += kLinha;
    texto(128, 66, QStringLiteral("1/") + QString::number(contador_), false, 7,
          reports::HAlign::Center);
  }

 private:
  int& contador_;
  QStringList cabecalho_;  // issuer's lines
  QString numero_;
};

}  // namespace

// The counter is increased but never reset here, so numbering from 1 needs a caller that passes 0.
// An id without a row, or whose company row is absent (inner join), adds no page and leaves the
// counter alone.
reports::Document montarDacteConferencia(data::Session& s, const QList<double>& ids, int& contador,
                                         const QImage& logo) {
  reports::Document doc;
  for (double id : ids) {
    // Q_DacteConferencia
    const data::Result c = s.exec(
        QStringLiteral(
            "SELECT e.razao_social, concat_ws(', ', e.endereco, e.numero, e.bairro),"
            "       concat_ws(' - ', e.cidade, e.uf), 'CNPJ ' || coalesce(e.cgc, '') ||"
            "         '  IE ' || coalesce(e.inscricao_estadual, ''),"
            "       c.numero_documento, c.serie, to_char(c.data_emissao AT TIME ZONE "
            "coalesce(e.fuso_horario, 'America/Sao_Paulo'),"
            "               'DD/MM/YYYY HH24:MI'),"
            "       coalesce(c.cfop, '') || ' - ' || coalesce(c.cfop_descricao, ''),"
            "       coalesce(c.cidade_ini_xmun, '') || ' - ' || coalesce(c.cidade_ini_uf, ''),"
            "       coalesce(c.cidade_fim_xmun, '') || ' - ' || coalesce(c.cidade_fim_uf, ''),"
            "       c.remetente_razao_social, coalesce(c.remetente_cnpj, c.remetente_cpf),"
            "       c.destinatario_razao_social, coalesce(c.destinatario_cnpj, c.destinatario_cpf),"
            "       CASE c.tomador_papel WHEN 0 THEN c.remetente_razao_social"
            "         WHEN 1 THEN c.expedidor_razao_social WHEN 2 THEN c.recebedor_razao_social"
            "         WHEN 3 THEN c.destinatario_razao_social ELSE c.tomador_razao_social END,"
            "       c.produto_predominante, c.valor_total_carga, c.icms_cst,"
            "       c.icms_base_calculo, c.icms_aliquota, c.icms_aliquota_reducao, c.icms_valor,"
            "       c.valor_prestacao_servico_total, c.valor_prestacao_serv_receber,"
            "       c.observacoes_gerais, c.chave_acesso"
            "  FROM zorva_fis.cte c JOIN zorva_fis.empresa e ON e.codigo_empresa = c.codigo_empresa"
            " WHERE c.id_cte = $1"),
        {data::floatValue(id)});
    if (c.rowCount() == 0) continue;
    // Takes a position in the SELECT above, so the column order there must be kept. The amounts go
    // through c.value and valor instead, where a null prints as "0,00".
    auto t = [&c](int col) { return c.text(0, col); };
    Folha f(doc, contador, logo, {t(0), t(1), t(2), t(3)},
            QStringLiteral("Nº ") + t(4) + QStringLiteral("  Série ") + t(5));
    f.nova();
    // The query has already put the time in the company's own zone, or São Paulo's when it has
    // none.
    f.campo(0, 60, QStringLiteral("Emissão"), t(6));
    f.campo(60, 134, QStringLiteral("CFOP"), t(7));
    f.y += kLinha;
    f.campo(0, 97, QStringLiteral("Início da prestação"), t(8));
    f.campo(97, 97, QStringLiteral("Término da prestação"), t(9));
    f.y += kLinha;
    f.secao(QStringLiteral("PARTICIPANTES"));
    f.campo(0, 130, QStringLiteral("Remetente"), t(10));
    f.campo(130, 64, QStringLiteral("CNPJ/CPF"), t(11));
    f.y += kLinha;
    f.campo(0, 130, QStringLiteral("Destinatário"), t(12));
    f.campo(130, 64, QStringLiteral("CNPJ/CPF"), t(13));
    f.y += kLinha;
    // The payer's name is picked by role: 0 sender, 1 dispatcher, 2 receiver, 3 addressee. Any
    // other role, null included, takes the CT-e's own tomador name.
    f.campo(0, 194, QStringLiteral("Tomador do serviço"), t(14));
    f.y += kLinha;
    f.secao(QStringLiteral("CARGA"));
    f.campo(0, 130, QStringLiteral("Produto predominante"), t(15));
    f.campo(130, 64, QStringLiteral("Valor total da carga"), valor(c.value(0, 16)));
    f.y += kLinha;
    // Q_ServicoDacte: the service components and the cargo quantities
    const data::Result sv = s.exec(
        QStringLiteral("SELECT m.nome_material, sc.valor FROM zorva_fis.cte_servico_componente sc"
                       "  JOIN zorva_fis.cte_componente_transporte ct"
                       "    ON ct.id_cte_componente_transporte = sc.id_cte_componente_transporte"
                       "  JOIN zorva_mat.material m ON m.codigo_material = ct.codigo_material"
                       " WHERE sc.id_cte = $1 ORDER BY sc.id_cte_servico_componente"),
        {data::floatValue(id)});
    // Queried after the components but printed before them, because the quantities belong to the
    // CARGA block, which is still open.
    const data::Result qt =
        s.exec(QStringLiteral("SELECT coalesce(tipo_medida, codigo_unidade_medida), quantidade"
                              "  FROM zorva_fis.cte_carga WHERE id_cte = $1 ORDER BY id_cte_carga"),
               {data::floatValue(id)});
    for (int i = 0; i < qt.rowCount(); ++i) {
      // The lists have no fixed length, so room is asked for row by row before drawing.
      f.precisa(kLinha);
      // The label falls back to the unit's code when the measure type is null; 1500.5 prints as
      // "1.500,5000".
      f.campo(0, 194, qt.text(i, 0), br().toString(qt.value(i, 1).toDouble(), 'f', 4));
      f.y += kLinha;
    }
    f.secao(QStringLiteral("COMPONENTES DO VALOR DA PRESTAÇÃO"));
    for (int i = 0; i < sv.rowCount(); ++i) {
      f.precisa(kLinha);
      f.texto(0, 120, sv.text(i, 0));
      f.texto(120, 40, valor(sv.value(i, 1)), false, 7, reports::HAlign::Right);
      f.y += kLinha;
    }
    // Stored totals of the CT-e, not a sum of the rows above, so they print even when there are no
    // components.
    f.campo(0, 97, QStringLiteral("Valor total da prestação"), valor(c.value(0, 22)));
    f.campo(97, 97, QStringLiteral("Valor a receber"), valor(c.value(0, 23)));
    f.y += kLinha;
    f.secao(QStringLiteral("IMPOSTOS"));
    f.campo(0, 30, QStringLiteral("CST"), t(17));
    f.campo(30, 50, QStringLiteral("Base de cálculo"), valor(c.value(0, 18)));
    f.campo(80, 35, QStringLiteral("Alíquota"), valor(c.value(0, 19)));
    f.campo(115, 40, QStringLiteral("Red. BC"), valor(c.value(0, 20)));
    f.campo(155, 39, QStringLiteral("ICMS"), valor(c.value(0, 21)));
    f.y += kLinha;
    // Q_DocDacte: an NF-e by its key, any other document by its description and the
    // sender's tax id.
    f.secao(QStringLiteral("DOCUMENTOS ORIGINÁRIOS"));
    const data::Result d =
        s.exec(QStringLiteral(
                   "SELECT d.nfe_chave_acesso,"
                   "       CASE d.modelo WHEN 1 THEN 'NF modelo 1/1A' WHEN 4 THEN 'NF de produtor'"
                   "         ELSE 'Outros' END || ' série ' || coalesce(d.serie, '') || ' nº ' ||"
                   "         coalesce(d.numero, '') AS desc_nf,"
                   "       coalesce(c.remetente_cnpj, c.remetente_cpf)"
                   "  FROM zorva_fis.cte_documento d JOIN zorva_fis.cte c ON c.id_cte = d.id_cte"
                   " WHERE d.id_cte = $1 ORDER BY d.id_cte_documento"),
               {data::floatValue(id)});
    for (int i = 0; i < d.rowCount(); ++i) {
      f.precisa(kLinha);
      // Only a null key selects the description, such as "NF modelo 1/1A série 1 nº 45" for model
      // 1. The tax id is that of the CT-e's sender, CNPJ before CPF, so it is the same on all
      // these rows.
      if (d.isNull(i, 0)) {
        f.texto(0, 120, d.text(i, 1));
        f.campo(120, 74, QStringLiteral("CNPJ/CPF emitente"), d.text(i, 2));
      } else {
        f.campo(0, 194, QStringLiteral("NF-e"), d.text(i, 0));
      }
      f.y += kLinha;
    }
    // Q_DacteTransportador: the vehicles and the driver.
    f.secao(QStringLiteral("VEÍCULOS"));
    const data::Result v =
        s.exec(QStringLiteral(
                   "SELECT placa, uf, renavam, tipo_propriedade_veiculo FROM zorva_fis.cte_veiculo"
                   " WHERE id_cte = $1 ORDER BY id_cte_veiculo"),
               {data::floatValue(id)});
    for (int i = 0; i < v.rowCount(); ++i) {
      f.precisa(kLinha);
      f.campo(0, 50, QStringLiteral("Placa"), v.text(i, 0) + QLatin1Char('/') + v.text(i, 1));
      f.campo(50, 60, QStringLiteral("RENAVAM"), v.text(i, 2));
      // Only "T" prints as Terceiros; any other value, an empty one included, prints as Própria.
      f.campo(110, 84, QStringLiteral("Propriedade"),
              v.text(i, 3) == QLatin1String("T") ? QStringLiteral("Terceiros")
                                                 : QStringLiteral("Própria"));
      f.y += kLinha;
    }
    // Trimming serves only this test: a text of blanks gets no heading. Otherwise the text is
    // split as stored, so blank lines at its start or end become blank rows.
    if (!t(24).trimmed().isEmpty()) {
      f.secao(QStringLiteral("OBSERVAÇÕES"));
      // With \r\n first in the pattern, a Windows line end is one break and adds no blank row.
      for (const QString& l : t(24).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        f.precisa(kLinha);
        f.texto(0, kL, l);
        f.y += kLinha;
      }
    }
  }
  return doc;
}

}  // namespace cte
