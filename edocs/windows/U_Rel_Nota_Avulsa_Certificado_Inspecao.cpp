/*
 * Prints the transit guide or the sanitary certificate of an outgoing invoice on a character grid,
 * and holds the dialog that asks for the print parameters. abreCertificadoInspecao finds the
 * invoice and runs the dialog; FormShow fills the fields from the company's parameters. On print
 * or preview, imprime opens the product query, picks the routine whose name the configuration
 * holds and lets it write cells into paginas_ through Imprime and NovaPagina. The pages then
 * become one document, shown in the preview or written to a temporary PDF and sent to the printer.
 * The query cursor, the running totals and diversos are shared state: rodape reads them, so the
 * product lines must be walked before the footer is built.
 */
#include "edocs/windows/U_Rel_Nota_Avulsa_Certificado_Inspecao.h"

#include <QButtonGroup>
#include <QToolButton>
#include <QDate>
#include <QDir>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "edocs/operations/SaidasNFe.h"
#include "frame/routines/Funcoes.h"
#include "frame/bases/NumEdit.h"
#include "frame/U_Datamodule_Library.h"
#include "frame/dialogs/U_Preview.h"
#include "frame/Arquivos.h"
#include "platform/reports/Renderer.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/SilentAbort.h"

using edocs::CelulasTexto;
using edocs::TipoDocumentoCertificado;

namespace {

const QString kSemProdutos = QStringLiteral("Não há produtos para imprimir!");
// This name serves twice: as a key in RotinasCertificado and as the value imprime compares to
// choose the query with the CODIGO_PRODUTO_SIF column. Both uses must keep the same text, or the
// routine would run without its product code column.
const QString kRotinaGuiaQuenfar = QStringLiteral("ex_impressao_guia_transito_ulmaro");

// The product lines of the outgoing invoice (situation 'I'), one row per product
// description, unit, product and invoice, with the invoice-wide consignee, destination,
// numbers and totals. `sif`: the first column is the product code with the plant's
// inspection number, and there is no issue date.
QString sqlRelatorio(bool sif) {
  // The statement mixes plain grouping with window functions. The GROUP BY makes one row per
  // product line; the OVER () expressions then run over those grouped rows. So quantidade_total
  // counts the lines, not the quantity: items grouped into 3 lines give 3 on each row. peso_total
  // is the weight of the whole invoice, repeated on each row. The brand is not a grouping column,
  // which is why it needs the inner max before the outer one. The LEFT JOIN on the product keeps
  // items with no product, which fall back to their own description and unit.
  QStringList s;
  s << QStringLiteral("SELECT --GESTÃO VENDAS");
  if (sif) s << QStringLiteral("       p.codigo_produto || '/' || e.sif AS codigo_produto_sif,");
  s << QStringLiteral("       coalesce(p.descricao_certificado, i.descricao) AS descricao,")
    << QStringLiteral("       i.unidade AS volume1, p.especie_volume AS volume2,")
    << QStringLiteral("       CASE WHEN i.sequencial_produto IS NULL THEN i.unidade")
    << QStringLiteral("            ELSE p.especie_volume END AS natureza_volume,")
    << QStringLiteral("       e.cidade || ' - ' || e.uf AS ponto_embarque, e.cidade,")
    << QStringLiteral("       e.endereco AS endereco_origem, e.razao_social AS remetente,")
    << QStringLiteral("       e.razao_social AS embarcador,")
    << QStringLiteral("       e.estabelecimento_origem, e.sif,")
    << QStringLiteral("       max(max(coalesce(i.marca, ' '))) OVER () AS marca,")
    << QStringLiteral(
           "       c.razao_social AS consignatario_ini, c.razao_social AS consignatario_fim,")
    << QStringLiteral("       c.razao_social AS consignatario,")
    << QStringLiteral("       cc.descricao || ' - ' || cc.uf AS destino_ini,")
    << QStringLiteral("       cc.descricao || ' - ' || cc.uf AS destino_fim,")
    << QStringLiteral("       cc.descricao || ' - ' || cc.uf AS destino,")
    << QStringLiteral("       c.endereco || ', ' || c.numero AS endereco_destino_ini,")
    << QStringLiteral("       c.endereco || ', ' || c.numero AS endereco_destino_fim,")
    << QStringLiteral("       c.endereco || ', ' || c.numero AS endereco_destino,")
    << QStringLiteral("       n.nota_saida AS nota_ini, n.nota_saida AS nota_fim,")
    << QStringLiteral("       n.nota_saida::text AS notas,")
    << QStringLiteral("       sum(i.quantidade) AS quantidade, sum(i.peso) AS peso,")
    << QStringLiteral("       count(*) OVER () AS quantidade_total,")
    << QStringLiteral("       sum(sum(i.peso)) OVER () AS peso_total,");
  // The issue date is in the GROUP BY for both variants, so leaving it out of the select list does
  // not change how the rows are grouped.
  if (!sif) s << QStringLiteral("       n.data_emissao,");
  s << QStringLiteral("       p.codigo_produto AS produto, n.nota_saida")
    << QStringLiteral("  FROM zorva_mat.nota_saida n")
    << QStringLiteral("  JOIN zorva_fin.cliente c ON c.codigo_cliente = n.codigo_cliente")
    << QStringLiteral("  LEFT JOIN zorva_fin.cidade cc ON cc.id_cidade = c.codigo_cidade")
    << QStringLiteral("  JOIN zorva_fis.empresa e ON e.codigo_empresa = n.codigo_empresa")
    << QStringLiteral("  JOIN zorva_mat.item_nota_servico i")
    << QStringLiteral("    ON i.sequencial_nota_saida = n.sequencial_nota_saida")
    << QStringLiteral(
           "  LEFT JOIN zorva_ven.produto p ON p.sequencial_produto = i.sequencial_produto")
    << QStringLiteral(" WHERE n.sequencial_nota_saida = :NOTA_SAIDA")
    << QStringLiteral("   AND n.situacao = 'I'")
    << QStringLiteral(" GROUP BY coalesce(p.descricao_certificado, i.descricao), i.unidade,")
    << QStringLiteral("          i.sequencial_produto, p.especie_volume, p.codigo_produto,")
    << QStringLiteral("          n.sequencial_nota_saida, n.nota_saida, n.data_emissao,")
    << QStringLiteral("          c.razao_social, cc.descricao, cc.uf, c.endereco, c.numero,")
    << QStringLiteral("          e.cidade, e.uf, e.endereco, e.razao_social,")
    << QStringLiteral("          e.estabelecimento_origem, e.sif")
    << QStringLiteral(" ORDER BY descricao");
  // The line break matters: the first line ends in a "--" comment, which runs to the end of its
  // line. Joined with spaces, the whole statement would become part of that comment.
  return s.join(QLatin1Char('\n'));
}

// Creates a line edit owned by `pai`, with the object name given. With `maiusculas`, what the user
// types is turned into capitals at once; text set by code is left as it is, because textEdited is
// emitted for user edits only.
QLineEdit* edit(QWidget* pai, const char* nome, bool maiusculas = false) {
  auto* e = new QLineEdit(pai);
  e->setObjectName(QString::fromLatin1(nome));
  if (maiusculas)
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
      // setText does not emit textEdited, so this handler does not call itself. It does move the
      // cursor to the end, so the position is saved and put back; otherwise typing in the middle
      // of a word would jump to its end after each small letter.
      if (t != t.toUpper()) {
        const int pos = e->cursorPosition();
        e->setText(t.toUpper());
        e->setCursorPosition(pos);
      }
    });
  return e;
}

// Reads a column of the current row as text, and gives an empty string when the query has no such
// column. Callers can therefore ask for a column that only one variant of a query selects.
QString texto(const data::DataSet& q, const char* coluna) {
  const data::Field* f = q.findField(QString::fromLatin1(coluna));
  return f ? f->asString() : QString();
}

// The print routine of the plants' forms: the product lines from line 10, twelve a
// page, the first line's consignee and destination kept for the footer, and the
// plant's footer on the last page.
edocs::RotinaCertificado rotinaPadrao(
    std::function<CelulasTexto(const edocs::RodapeCertificado&, bool metodoC)> totais) {
  // `totais` is captured by value because the returned routine is kept in the static table long
  // after this function has returned. The window is passed in at each call, so one routine serves
  // any number of windows and keeps no state of its own.
  return [totais](TF_Rel_Nota_Avulsa_Certificado_Inspecao& w) {
    data::Query& q = *w.Q_Relatorio;
    w.LinIni = 10;
    w.Lin = w.LinIni;
    w.Col = 0;
    w.Total_Quantidade = 0;
    w.Total_Peso = 0;
    q.first();
    // Taken from the first row, before the walk starts. VerificaDiversos is then called for each
    // line with that line's consignee and destination, so these two values must be in place before
    // the loop.
    w.diversos.Consignatario_Ini = texto(q, "CONSIGNATARIO_INI");
    w.diversos.Destino_Ini = texto(q, "DESTINO_INI");
    // Which query was opened is known here only by its columns: the code column exists just in the
    // variant built with sqlRelatorio(true). The answer is the same for all rows, so it is looked
    // up once.
    const bool comSif = q.findField(QStringLiteral("CODIGO_PRODUTO_SIF")) != nullptr;
    for (; !q.eof(); q.next()) {
      if (w.Lin > w.LinIni + 11) {
        w.NovaPagina();
        w.Lin = w.LinIni;
      }
      const double quantidade = q.fieldByName(QStringLiteral("QUANTIDADE")).asFloat();
      const double peso = q.fieldByName(QStringLiteral("PESO")).asFloat();
      w.Imprime(w.Lin, w.Col + 5,
                w.RemoveChar(comSif ? texto(q, "CODIGO_PRODUTO_SIF") + QStringLiteral(" ") +
                                          texto(q, "DESCRICAO")
                                    : texto(q, "DESCRICAO")));
      w.Imprime(w.Lin, w.Col + 62, texto(q, "NATUREZA_VOLUME"));
      w.Imprime(w.Lin, w.Col + 80, edocs::quantidadeCertificado(quantidade));
      w.Imprime(w.Lin, w.Col + 95, edocs::pesoCertificado(peso));
      // The totals add the raw values, not the formatted text printed above, so rounding in the
      // columns does not build up in the footer.
      w.Total_Quantidade += quantidade;
      w.Total_Peso += peso;
      w.VerificaDiversos();
      ++w.Lin;
    }
    // The loop leaves the cursor past the end, while rodape reads its columns from the current
    // row. Going back to the last row gives it one to read. The call to rodape must also stay
    // after the loop, since it copies the finished totals and diversos.
    q.last();
    w.ImprimeTotais(totais(w.rodape(), w.metodoC()));
  };
}

}  // namespace

// Gives the print routines by the name stored in the configuration. A form whose name is not a key
// here is not printed: imprime reports the failure instead. To add a form, add its name and a
// routine to this table.
const QHash<QString, edocs::RotinaCertificado>& edocs::RotinasCertificado() {
  // Built at the first call and kept until the program ends, so the iterator imprime holds while a
  // routine runs stays valid. The entries differ only in the footer function; those wrapped in a
  // lambda have a footer that does not depend on the billing method, so the flag is dropped.
  static const QHash<QString, RotinaCertificado> rotinas = {
      {QStringLiteral("ex_impressao_certificado_sanitario_quenfar"),
       rotinaPadrao(ImprimeTotaisCertificadoSanitario)},
      {QStringLiteral("ex_impressao_certificado_sanitario_pradomar"),
       rotinaPadrao([](const RodapeCertificado& r, bool) {
         return ImprimeTotaisCertificadoSanitarioPradomar(r);
       })},
      {QStringLiteral("ex_impressao_guia_transito_quenfar"),
       rotinaPadrao(ImprimeTotaisGuiaTransitoQuenfar)},
      {kRotinaGuiaQuenfar, rotinaPadrao(ImprimeTotaisGuiaTransitoQuenfar)},
      {QStringLiteral("ex_impressao_guia_transito_quenfar_vetrona"),
       rotinaPadrao(ImprimeTotaisGuiaTransitoQuenfarVetrona)},
      {QStringLiteral("ex_impressao_guia_transito_pradomar"),
       rotinaPadrao(
           [](const RodapeCertificado& r, bool) { return ImprimeTotaisGuiaTransitoPradomar(r); })},
      {QStringLiteral("ex_impressao_guia_transito_lunterra"),
       rotinaPadrao(
           [](const RodapeCertificado& r, bool) { return ImprimeTotaisGuiaTransitoLunterra(r); })},
  };
  return rotinas;
}

// Opens the print dialog for the outgoing invoice linked to an NF-e, and returns when the dialog
// is closed. When several are linked, the one with the lowest sequencial_nota_saida is used; with
// none, a warning is shown and no dialog opens.
void edocs::abreCertificadoInspecao(data::Session& s, double id_nota_fiscal, QWidget* pai) {
  const data::Result r =
      s.exec(QStringLiteral("SELECT n.sequencial_nota_saida, n.nota_saida, n.codigo_empresa,"
                            "       e.razao_social, e.cidade || ' - ' || e.uf"
                            "  FROM zorva_mat.nota_saida n"
                            "  JOIN zorva_fis.empresa e ON e.codigo_empresa = n.codigo_empresa"
                            " WHERE n.id_nota_fiscal = $1"
                            " ORDER BY n.sequencial_nota_saida LIMIT 1"),
             {data::BoundValue{id_nota_fiscal}});
  if (r.rowCount() == 0) {
    widgets::Dialogs::warning(
        QStringLiteral("A NF-e %1 não tem nota fiscal de saída para o certificado.")
            .arg(qlonglong(id_nota_fiscal)));
    return;
  }
  NotaCertificado n;
  // The indexes follow the order of the select list above, so a column added there must go at the
  // end or these must be renumbered.
  n.sequencialNotaSaida = r.value(0, 0).toLongLong();
  n.notaSaida = r.value(0, 1).toLongLong();
  n.codigoEmpresa = r.value(0, 2).toInt();
  n.nomeEmpresa = r.value(0, 3).toString();
  n.cidade = r.value(0, 4).toString();
  TF_Rel_Nota_Avulsa_Certificado_Inspecao janela(n, pai);
  janela.exec();
}

// Builds the fields by code and prepares the three queries without opening them, as their company
// and invoice parameters are filled later, by FormShow and imprime. DataModule_Library and its
// Database1 must exist already, because the queries are tied to that session here.
TF_Rel_Nota_Avulsa_Certificado_Inspecao::TF_Rel_Nota_Avulsa_Certificado_Inspecao(
    const edocs::NotaCertificado& nota, QWidget* parent)
    : TF_Print_Form(parent), nota_(nota) {
  setObjectName(QStringLiteral("F_Rel_Nota_Avulsa_Certificado_Inspecao"));
  setWindowTitle(QStringLiteral("Parâmetros de Impressão do Certificado / Guia"));

  auto* g = new QGridLayout(clientArea());
  rgTipoDocumento = new QGroupBox(QStringLiteral("Tipo Documento"), clientArea());
  rgTipoDocumento->setObjectName(QStringLiteral("rgTipoDocumento"));
  auto* tl = new QGridLayout(rgTipoDocumento);
  tipos_ = new QButtonGroup(this);
  const QString nomes[] = {QStringLiteral("Guia Trânsito"),
                           QStringLiteral("Certificado Sanitário")};
  // The button ids 0 and 1 are cast straight to TipoDocumentoCertificado in imprime, so the order
  // of `nomes` must follow the values of that enum.
  for (int i = 0; i < 2; ++i) {
    auto* b = new QRadioButton(nomes[i], rgTipoDocumento);
    b->setObjectName(QStringLiteral("rgTipoDocumento%1").arg(i));
    tipos_->addButton(b, i);
    tl->addWidget(b, 0, i);
  }
  g->addWidget(rgTipoDocumento, 0, 0, 1, 4);

  int linha = 1;
  // Puts a label and its control side by side on the current grid row. `linha` is captured by
  // reference, so each ++linha below moves the following calls down one row; column 0 uses cells 0
  // and 1, column 2 uses cells 2 and 3.
  auto rotulo = [&](const QString& t, QWidget* w, int coluna, const char* nome = nullptr) {
    auto* l = new QLabel(t, clientArea());
    if (nome) l->setObjectName(QString::fromLatin1(nome));
    l->setBuddy(w);
    g->addWidget(l, linha, coluna);
    g->addWidget(w, linha, coluna + 1);
    return l;
  };
  edSerie = edit(clientArea(), "edSerie");
  edSerie->setText(QStringLiteral("1"));
  rotulo(QStringLiteral("Série"), edSerie, 0);
  edVias = new TNumEdit(clientArea());
  edVias->setObjectName(QStringLiteral("edVias"));
  edVias->setDecimals(0);
  edVias->setShowSeparator(true);
  // Like the series 1 and the degrees 0, this is the value left in the field when the company has
  // no row of parameters. The query's coalesce uses the same figures for a row with empty columns,
  // so both cases end alike.
  edVias->setValue(3);
  rotulo(QStringLiteral("Vias"), edVias, 2);
  ++linha;
  auto* graus = new QWidget(clientArea());
  auto* gl = new QHBoxLayout(graus);
  gl->setContentsMargins(0, 0, 0, 0);
  edGrau1 = edit(graus, "edGrau1");
  edGrau1->setText(QStringLiteral("0"));
  edGrau2 = edit(graus, "edGrau2");
  edGrau2->setText(QStringLiteral("GRAUS"));
  gl->addWidget(edGrau1);
  gl->addWidget(edGrau2);
  rotulo(QStringLiteral("Graus"), graus, 0);
  TirvelDateTimeEdit3 = new QTimeEdit(clientArea());
  TirvelDateTimeEdit3->setObjectName(QStringLiteral("TirvelDateTimeEdit3"));
  TirvelDateTimeEdit3->setDisplayFormat(QStringLiteral("hh:mm"));
  rotulo(QStringLiteral("Hora Lacre"), TirvelDateTimeEdit3, 2);
  ++linha;
  edNumeroLacre = edit(clientArea(), "edNumeroLacre");
  rotulo(QStringLiteral("Número Lacre"), edNumeroLacre, 0);
  EdtSif = edit(clientArea(), "EdtSif");
  // The label is kept because FormShow hides or shows it together with its field.
  lblSif = rotulo(QStringLiteral("SIF"), EdtSif, 2, "lblSif");
  ++linha;
  edtEstabelecimentoOrigem = edit(clientArea(), "edtEstabelecimentoOrigem", true);
  rotulo(QStringLiteral("Estabelecimento de Origem"), edtEstabelecimentoOrigem, 0);
  ++linha;
  edMeioTransporte = edit(clientArea(), "edMeioTransporte", true);
  rotulo(QStringLiteral("Meio Transporte"), edMeioTransporte, 0);
  edPlaca = edit(clientArea(), "edPlaca", true);
  rotulo(QStringLiteral("Placa"), edPlaca, 2);
  ++linha;
  Memo1 = new QPlainTextEdit(clientArea());
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  auto* observacoes = new QLabel(QStringLiteral("Observações"), clientArea());
  observacoes->setBuddy(Memo1);
  g->addWidget(observacoes, linha, 0, Qt::AlignTop);
  g->addWidget(Memo1, linha, 1, 1, 3);

  data::Session& db = *DataModule_Library->Database1;
  Q_Parametro_Impressao = new data::Query(db, this);
  Q_Parametro_Impressao->setObjectName(QStringLiteral("Q_Parametro_Impressao"));
  Q_Parametro_Impressao->setSql(QStringList{
      QStringLiteral("SELECT /*PRG 6005*/ coalesce(serie_certificado, '1') AS serie,"),
      QStringLiteral("       coalesce(graus_certificado, 0) AS graus,"),
      QStringLiteral("       coalesce(vias_certificado, 3) AS vias, informar_numero_sif"),
      QStringLiteral("  FROM zorva_ven.parametros WHERE codigo_empresa = :CODIGO_EMPRESA")});
  Q_Verifica_Imprime_Dados = new data::Query(db, this);
  Q_Verifica_Imprime_Dados->setObjectName(QStringLiteral("Q_Verifica_Imprime_Dados"));
  Q_Verifica_Imprime_Dados->setSql(QStringList{
      QStringLiteral("SELECT imprime_dados_certificado, codigo_empresa,"),
      QStringLiteral("       nome_planta_certificado, sif_planta_certificado"),
      QStringLiteral("  FROM zorva_ven.parametros WHERE codigo_empresa = :CODIGO_EMPRESA")});
  Q_Relatorio = new data::Query(db, this);
  Q_Relatorio->setObjectName(QStringLiteral("Q_Relatorio"));
  sqlRelatorio_ = sqlRelatorio(false);

  Visualizador = [this](const reports::Document& doc) {
    TF_Preview p(this);
    p.setWindowTitle(QStringLiteral("Rdprint Preview"));
    p.Execute(doc);
  };
}

TF_Rel_Nota_Avulsa_Certificado_Inspecao::~TF_Rel_Nota_Avulsa_Certificado_Inspecao() = default;

// The id of the radio button checked, or -1 when none is, which imprime takes as "no type chosen".
int TF_Rel_Nota_Avulsa_Certificado_Inspecao::tipoDocumento() const { return tipos_->checkedId(); }

// An id with no button, such as 2, finds a null pointer and leaves the current choice as it was.
void TF_Rel_Nota_Avulsa_Certificado_Inspecao::setTipoDocumento(int tipo) {
  if (QAbstractButton* b = tipos_->button(tipo)) b->setChecked(true);
}

// Loads the company's parameters each time the form is shown, replacing the series, degrees and
// number of copies in the fields. The base class runs first.
void TF_Rel_Nota_Avulsa_Certificado_Inspecao::FormShow() {
  TF_Print_Form::FormShow();
  Q_Verifica_Imprime_Dados->close();
  Q_Verifica_Imprime_Dados->paramByName(QStringLiteral("CODIGO_EMPRESA"))
      .setAsInteger(nota_.codigoEmpresa);
  // This query stays open when the method ends: rodape reads the plant's name, its number and the
  // print flag from it when the footer is built. Q_Parametro_Impressao is closed below, since its
  // values are copied into the fields at once.
  Q_Verifica_Imprime_Dados->open();

  Q_Parametro_Impressao->close();
  Q_Parametro_Impressao->paramByName(QStringLiteral("CODIGO_EMPRESA"))
      .setAsInteger(nota_.codigoEmpresa);
  Q_Parametro_Impressao->open();
  if (!Q_Parametro_Impressao->isEmpty()) {
    edSerie->setText(Q_Parametro_Impressao->fieldByName(QStringLiteral("SERIE")).asString());
    edGrau1->setText(Q_Parametro_Impressao->fieldByName(QStringLiteral("GRAUS")).asString());
    edVias->setValue(Q_Parametro_Impressao->fieldByName(QStringLiteral("VIAS")).asFloat());
  }
  const bool informaSif =
      !Q_Parametro_Impressao->isEmpty() &&
      Q_Parametro_Impressao->fieldByName(QStringLiteral("INFORMAR_NUMERO_SIF")).asInteger() == 1;
  // Cleared before the visibility is set, because rodape copies the field's text even when it is
  // hidden; a company that does not use the number then gets an empty one.
  EdtSif->clear();
  EdtSif->setVisible(informaSif);
  lblSif->setVisible(informaSif);
  if (informaSif)
    EdtSif->setText(BuscaValor(QStringLiteral("zorva_fis.empresa"), QStringLiteral("sif"),
                               QStringLiteral("codigo_empresa"), QString(), EmpresaAtual())
                        .toString());
  Q_Parametro_Impressao->close();
}

// Both handlers pass on the same test: the preview opens when the sender is B_Visualiza, and any
// other sender, null included, prints.
void TF_Rel_Nota_Avulsa_Certificado_Inspecao::B_VisualizaClick(QObject* Sender) {
  imprime(Sender == static_cast<QObject*>(B_Visualiza));
}

void TF_Rel_Nota_Avulsa_Certificado_Inspecao::B_ImprimeClick(QObject* Sender) {
  imprime(Sender == static_cast<QObject*>(B_Visualiza));
}

// Runs one print or preview from start to end. The order is fixed: the query must be open before
// the routine walks it, the geometry is settled before the document is built, and paginas_ is
// reset before anything is written.
void TF_Rel_Nota_Avulsa_Certificado_Inspecao::imprime(bool visualiza) {
  const int tipo = tipoDocumento();
  // Only the -1 of an unchecked group gets here; stopping now keeps it from being cast to the enum
  // below.
  if (tipo < 0) {
    widgets::Dialogs::information(QStringLiteral("Informe o tipo de Documento para imprimir!"));
    return;
  }
  data::Session& db = *DataModule_Library->Database1;
  const QString rotinaGuia =
      ValorConfiguracao(db, QStringLiteral("imprime_guia_transito")).toString().trimmed();
  const QString rotinaCertificado =
      ValorConfiguracao(db, QStringLiteral("imprime_certificado_inspecao")).toString().trimmed();
  // The routine with this name prints the product code in front of the description, so the query
  // is rebuilt with that column before it is opened.
  if (rotinaGuia == kRotinaGuiaQuenfar) sqlRelatorio_ = sqlRelatorio(true);
  Q_Relatorio->close();
  Q_Relatorio->setSql(sqlRelatorio_);
  Q_Relatorio->paramByName(QStringLiteral("NOTA_SAIDA")).setAsInteger(nota_.sequencialNotaSaida);
  Q_Relatorio->open();
  if (Q_Relatorio->isEmpty()) {
    widgets::Dialogs::error(kSemProdutos);
    // The message has been shown already, so the exception only has to leave the print; the pages
    // and geometry of the last run are not touched.
    throw widgets::SilentAbort();
  }
  const auto docTipo = static_cast<TipoDocumentoCertificado>(tipo);
  // The check for edible products is passed as a function, so its query runs only if the geometry
  // calls for it. That check can also end the print, by throwing SilentAbort when it finds no
  // products.
  geometria_ = edocs::geometriaCertificado(
      docTipo, docTipo == TipoDocumentoCertificado::GuiaTransito ? rotinaGuia : rotinaCertificado,
      geometria_, [this] { return VerificaProdutoComestivelNaoComestivel(); }, layout_comestivel);

  // Starts over with a single empty page, so a second print from the same window does not carry
  // the cells of the first.
  paginas_ = {CelulasTexto()};
  const QString rotina =
      docTipo == TipoDocumentoCertificado::GuiaTransito ? rotinaGuia : rotinaCertificado;
  const auto& rotinas = edocs::RotinasCertificado();
  const auto it = rotinas.find(rotina);
  if (rotina.isEmpty() || it == rotinas.end()) {
    // The job is closed without content: nothing reaches the printer.
    paginas_.clear();
    // Reached when the configuration is empty or names a routine absent from the table; the text
    // follows the document type chosen.
    widgets::Dialogs::error(
        docTipo == TipoDocumentoCertificado::GuiaTransito
            ? QStringLiteral("Não foi possível executar a impressão da(s) guia(s) de transito!")
            : QStringLiteral(
                  "Não foi possível executar a impressão do(s) certificado(s) sanitário!"));
    return;
  }
  (*it)(*this);
  // The pages are turned into a document only now, after the routine has written its last footer
  // cell; cells added later would not appear in it.
  const reports::Document doc = edocs::documentoTexto(geometria_, paginas_);
  if (visualiza) {
    Visualizador(doc);
    return;
  }
  // Qt replaces the XXXXXX with random characters, so two prints at once do not share a folder.
  // The folder and the PDF in it are deleted when `pasta` goes out of scope, so the file exists
  // only while this function runs.
  QTemporaryDir pasta(PastaTemporaria() + QStringLiteral("/certificado-XXXXXX"));
  const QString arquivo = pasta.filePath(QStringLiteral("certificado.pdf"));
  // Only ErroSaida becomes a message here; any other exception from writing or printing goes on to
  // the caller.
  try {
    reports::writePdf(doc, arquivo, {windowTitle()});
    edocs::imprimirArquivoPdf(arquivo);
  } catch (const edocs::ErroSaida& e) {
    widgets::Dialogs::error(e.mensagem());
  }
}

void TF_Rel_Nota_Avulsa_Certificado_Inspecao::Imprime(int linha, int coluna, const QString& texto,
                                                      const QString& fonte) {
  // last() needs a list that is not empty, so a page is made when there is none. Cells go to the
  // last page only: once NovaPagina is called, earlier pages can no longer be written through this
  // method.
  if (paginas_.isEmpty()) paginas_.append(CelulasTexto());
  paginas_.last().append({linha, coluna, texto, fonte});
}

void TF_Rel_Nota_Avulsa_Certificado_Inspecao::NovaPagina() { paginas_.append(CelulasTexto()); }

// Copies the footer cells to the page being written, at their own lines and columns. As the
// routine calls it after the last product, the footer appears on the final page alone.
void TF_Rel_Nota_Avulsa_Certificado_Inspecao::ImprimeTotais(const CelulasTexto& celulas) {
  for (const auto& c : celulas) Imprime(c.linha, c.coluna, c.texto, c.fonte);
}

// Must be called once for each product line, while the cursor is on it. The outcome builds up in
// `diversos`, from which rodape takes the ImprimeDiversos flag.
void TF_Rel_Nota_Avulsa_Certificado_Inspecao::VerificaDiversos() {
  edocs::VerificaDiversos(diversos, texto(*Q_Relatorio, "CONSIGNATARIO"),
                          texto(*Q_Relatorio, "DESTINO"));
}

// Reads the edible flag from the products of the invoice, with an empty flag counted as 0. The
// inner join to the product leaves out items that have none; when no row is left, the message is
// shown and the print is abandoned.
int TF_Rel_Nota_Avulsa_Certificado_Inspecao::VerificaProdutoComestivelNaoComestivel() {
  data::Query q(*DataModule_Library->Database1);
  q.setSql(QStringList{
      QStringLiteral("SELECT /*PRG#8939*/ DISTINCT coalesce(prod.comestivel, 0) AS comestivel"),
      QStringLiteral("  FROM zorva_mat.nota_saida ns"),
      QStringLiteral("  JOIN zorva_mat.item_nota_servico i"),
      QStringLiteral("    ON i.sequencial_nota_saida = ns.sequencial_nota_saida"),
      QStringLiteral(
          "  JOIN zorva_ven.produto prod ON prod.sequencial_produto = i.sequencial_produto"),
      QStringLiteral(" WHERE ns.nota_saida = :NOTA_SAIDA")});
  q.paramByName(QStringLiteral("NOTA_SAIDA")).setAsInteger(nota_.notaSaida);
  q.open();
  if (q.isEmpty()) {
    widgets::Dialogs::error(kSemProdutos);
    throw widgets::SilentAbort();
  }
  return int(q.fieldByName(QStringLiteral("COMESTIVEL")).asInteger());
}

// True when the configured billing calculation is METODO_C. It is read again at each call, so a
// changed setting counts from the next print.
bool TF_Rel_Nota_Avulsa_Certificado_Inspecao::metodoC() const {
  return ValorConfiguracao(*DataModule_Library->Database1, QStringLiteral("calculo_faturamento"))
             .toString() == QLatin1String("METODO_C");
}

// Gathers in one value all that the footer functions need, so they work without the window or the
// queries. Q_Relatorio must be on a row and Q_Verifica_Imprime_Dados must have been opened by
// FormShow.
edocs::RodapeCertificado TF_Rel_Nota_Avulsa_Certificado_Inspecao::rodape() const {
  edocs::RodapeCertificado r;
  for (const char* c : {"NOTAS", "PONTO_EMBARQUE", "REMETENTE", "EMBARCADOR",
                        "ESTABELECIMENTO_ORIGEM", "DESTINO", "CIDADE"})
    r.linha.insert(QString::fromLatin1(c), texto(*Q_Relatorio, c));
  // A company without a row of parameters gets false, the same as one whose flag is not 1.
  r.imprimeDadosEmpresa =
      !Q_Verifica_Imprime_Dados->isEmpty() &&
      Q_Verifica_Imprime_Dados->fieldByName(QStringLiteral("IMPRIME_DADOS_CERTIFICADO"))
              .asInteger() == 1;
  r.nomePlanta = texto(*Q_Verifica_Imprime_Dados, "NOME_PLANTA_CERTIFICADO");
  r.sifPlanta = texto(*Q_Verifica_Imprime_Dados, "SIF_PLANTA_CERTIFICADO");
  r.totalPeso = Total_Peso;
  r.totalQuantidade = Total_Quantidade;
  r.consignatarioIni = diversos.Consignatario_Ini;
  r.imprimeDiversos = diversos.ImprimeDiversos;
  r.serie = edSerie->text();
  r.grau1 = edGrau1->text();
  r.grau2 = edGrau2->text();
  r.numeroLacre = edNumeroLacre->text();
  r.meioTransporte = edMeioTransporte->text();
  r.estabelecimentoOrigem = edtEstabelecimentoOrigem->text();
  r.sif = EdtSif->text();
  // The field shows no decimals; the conversion to int drops any fraction rather than rounding it.
  r.vias = int(edVias->Value());
  r.horaLacre = TirvelDateTimeEdit3->time();
  r.nomeEmpresa = nota_.nomeEmpresa;
  r.cidadeEmpresa = nota_.cidade;
  // The day of printing by the computer's clock, not the invoice's issue date.
  r.hoje = QDate::currentDate();
  // The column offset the product lines were printed with, handed on so the footer can be shifted
  // by the same amount.
  r.col = Col;
  return r;
}
