/*
 * Lays out freight letters and fuel orders as report pages and drives their printing. The builders
 * take records already read and return a document, while the printing functions read the session,
 * record emissions and hand the document to the caller's output function. For letters, the
 * selection is first separated, then first prints are recorded and output, and reprints follow
 * with their own question. The order of recording and output matters, because a recorded letter
 * counts as printed.
 */
#include "edocs_other/windows/CartaFreteImpressao.h"

#include <QCheckBox>
#include <QLocale>
#include <QMessageBox>
#include <QRegularExpression>

#include "edocs/rules/ContextoEdoc.h"
#include "edocs/rules/ExecucaoEdoc.h"
#include "frame/routines/Rotinas.h"
#include "platform/data/Session.h"

namespace cte {

namespace {

// The layout is in millimetres on an A4 sheet of 210 by 297 with a margin of 8 on each side. That
// gives a usable width of 194 and, for three copies, (297 - 16) / 3 = 93.67 of height each.
constexpr double kM = 8;
constexpr double kL = 210 - 2 * kM;
constexpr double kLinha = 4.0;
constexpr double kVia = (297 - 2 * kM) / 3.0;  // each copy's height

// The locale is fixed so that amounts do not follow the machine's settings: 1234.5 prints as
// "1.234,50".
const QLocale& br() {
  static const QLocale l(QLocale::Portuguese, QLocale::Brazil);
  return l;
}
QString dinheiro(double v) { return br().toString(v, 'f', 2); }

// Tax ids and postcodes punctuated as the module's other papers print them; anything that
// is not one (a foreign id, a partly typed one) as it is stored.
QString documento(const QString& numero) { return FormataCpfCnpj(numero.trimmed()); }
QString cep(const QString& numero) {
  const QString t = numero.trimmed();
  static const QRegularExpression oito(QStringLiteral("^\\d{8}$"));
  // "12345678" becomes "12345-678". The fallback returns the text with its blanks, not the trimmed
  // copy.
  return oito.match(t).hasMatch() ? t.left(5) + QLatin1Char('-') + t.mid(5) : numero;
}

// Draws on one page it does not own, so a new one is made for each page added. In texto, x counts
// from the left edge of the frame, while y in both methods is measured from the top of the sheet
// and must already include the margin.
struct Pena {
  reports::Page* p;
  void texto(double x, double y, double w, const QString& t, bool negrito = false, double tam = 7,
             reports::HAlign a = reports::HAlign::Left, QColor cor = Qt::black) {
    // A little inside the copy's frame on both sides.
    reports::TextItem i;
    // For x = 0 and w = 194 the box runs from 9.5 to 200.5, inside the frame that spans 8 to 202.
    i.box = QRectF(kM + 1.5 + x, y, w - 3, kLinha);
    i.text = t;
    i.font.pointSize = tam;
    i.font.bold = negrito;
    i.halign = a;
    i.color = cor;
    p->items.emplace_back(i);
  }
  void caixa(double y, double h) {
    reports::RectItem r;
    r.box = QRectF(kM, y, kL, h);
    p->items.emplace_back(r);
  }
};

}  // namespace

// Each letter takes one page with three copies of the same data, which differ only in their title
// and warning text. An empty list gives a document without pages. `semCabecalho` may be left
// unset, in which case the header is printed.
reports::Document montarCartasFrete(const QList<CartaFrete>& cartas, bool semValor,
                                    const std::function<bool(double)>& semCabecalho,
                                    const QImage& logo) {
  reports::Document doc;
  static const QString vias[] = {QStringLiteral("1ª VIA - MOTORISTA"),
                                 QStringLiteral("2ª VIA - TRANSPORTADOR"),
                                 QStringLiteral("3ª VIA - EMITENTE")};
  for (const CartaFrete& c : cartas) {
    reports::PageSetup s;
    s.margins = {kM, kM, kM, kM};
    Pena pena{&doc.addPage(s)};
    const TextosCartaFrete t = textosCartaFrete(c.registro_ciot);
    const bool ciot = !c.registro_ciot.trimmed().isEmpty();
    // Without the header the issuer's logo, name and address are left out; with a CIOT
    // contract they stay, the contract's title goes.
    const bool retirar = semCabecalho && semCabecalho(c.id_cte);
    const bool cabecalho = !retirar || ciot;
    // These run parallel to `vias`: index v picks both the copy's title and its warnings, so the
    // two arrays must keep the same order and length.
    const QStringList* memos[] = {&t.memo1, &t.memo2, &t.memo3};
    for (int v = 0; v < 3; ++v) {
      // The second copy starts at 8 + 93.67 = 101.67. The frame is 2 mm shorter than the copy's
      // share, which leaves a gap between neighbouring frames.
      double y = kM + v * kVia;
      pena.caixa(y, kVia - 2);
      if (cabecalho) {
        if (!logo.isNull()) {
          reports::ImageItem im;
          im.box = QRectF(kM + 1, y + 1, 22, 14);
          im.image = logo;
          im.keepAspect = true;
          pena.p->items.emplace_back(im);
        }
        pena.texto(25, y + 1, 100, c.emitente, true, 8);
        pena.texto(25, y + 5, 100,
                   QStringLiteral("CNPJ ") + documento(c.emitente_cnpj) +
                       QStringLiteral("  Inscr. Estadual ") + c.emitente_ie);
        pena.texto(25, y + 9, 100,
                   QStringLiteral("Endereço ") + c.emitente_endereco + QStringLiteral("  CEP ") +
                       cep(c.emitente_cep));
      }
      if (!retirar) pena.texto(128, y + 1, 64, t.contrato, true, 10, reports::HAlign::Right);
      pena.texto(128, y + 6, 64, t.label278, true, 7, reports::HAlign::Right);
      pena.texto(128, y + 10, 64, QStringLiteral("Nº ") + c.numero_carta_frete, true, 8,
                 reports::HAlign::Right);
      // The step is taken with or without the header, so the rows below keep their place. It
      // clears the logo, which ends 15 mm below the top of the copy.
      y += 16;
      pena.texto(0, y, 120,
                 QStringLiteral("SUBCONTRATADO: ") + c.subcontratado + QStringLiteral("  ") +
                     documento(c.subcontratado_cnpj));
      pena.texto(120, y, 72, vias[v], true, 7, reports::HAlign::Right);
      y += kLinha;
      pena.texto(0, y, 120,
                 QStringLiteral("MOTORISTA: ") + c.motorista + QStringLiteral("  CPF ") +
                     documento(c.motorista_cpf));
      pena.texto(120, y, 72, QStringLiteral("PLACAS: ") + c.placas, false, 7,
                 reports::HAlign::Right);
      y += kLinha;
      pena.texto(0, y, 120,
                 QStringLiteral("ORIGEM: ") + c.origem + QStringLiteral("  DESTINO: ") + c.destino);
      pena.texto(120, y, 72, QStringLiteral("EMISSÃO: ") + c.data_emissao, false, 7,
                 reports::HAlign::Right);
      y += kLinha;
      pena.texto(0, y, 120, QStringLiteral("NOTAS FISCAIS: ") + c.notas);
      pena.texto(120, y, 72, QStringLiteral("PESO: ") + br().toString(c.quantidade_carga, 'f', 3),
                 false, 7, reports::HAlign::Right);
      y += kLinha + 1;
      const std::pair<QString, double> valores[] = {
          {QStringLiteral("VALOR DO FRETE"), c.total_subcontratacao},
          {QStringLiteral("ADIANTAMENTO DE FRETE"), c.subcontratado_adiantamento},
          {QStringLiteral("PEDÁGIO"), c.valor_pedagio},
          {QStringLiteral("INSS"), c.valor_inss},
          {QStringLiteral("SEST/SENAT"), c.valor_sistsenat},
          {QStringLiteral("IRRF"), c.valor_irrf},
          {QStringLiteral("SEGURO"), c.valor_seguro},
          {QStringLiteral("SALDO A RECEBER"), c.saldo_receber}};
      // Three to a line: the longest caption ("ADIANTAMENTO DE FRETE:") needs its 40 mm.
      for (int i = 0; i < 8; ++i) {
        const double x = (i % 3) * 64.5;
        const double yy = y + (i / 3) * kLinha;
        pena.texto(x, yy, 42, valores[i].first + QLatin1Char(':'), i == 7, 6.5);
        pena.texto(x + 40, yy, 24, dinheiro(valores[i].second), i == 7, 6.5,
                   reports::HAlign::Right);
      }
      // Eight values at three to a line take three lines. A tenth value would need a fourth line
      // and a larger step here.
      y += 3 * kLinha + 1;
      for (const QString& l : *memos[v]) {
        // The spaced-out heading is recognised by its first letters and set in bold, so rewording
        // it in the texts changes how it prints.
        pena.texto(0, y, kL, l, l.startsWith(QLatin1String("A T E N")), 7, reports::HAlign::Center);
        y += kLinha - 0.5;
      }
      if (semValor) {
        // The mark across the copy's free lower part, below its warnings.
        reports::TextItem marca;
        // The mark follows the last warning line. The warnings start 46 mm below the top of the
        // copy and take 3.5 mm a line, so with seven lines the mark ends at 46 + 24.5 + 20 = 90.5,
        // just inside the frame's 91.67. An eighth line would push it over the edge.
        marca.box = QRectF(kM, y + 4, kL, 16);
        marca.text = QStringLiteral("Sem Valor");
        marca.font.pointSize = 28;
        marca.font.bold = true;
        marca.halign = reports::HAlign::Center;
        marca.color = QColor(200, 0, 0);
        pena.p->items.emplace_back(marca);
      }
    }
  }
  return doc;
}

// Each order gets its own page, with a single frame of 90 mm at the top. The rows are drawn from a
// list of captions and values, and the signature lines are placed after the last row.
reports::Document montarAbastecimentos(const QList<AbastecimentoViagem>& ordens,
                                       const QImage& logo) {
  reports::Document doc;
  for (const AbastecimentoViagem& a : ordens) {
    reports::PageSetup s;
    s.margins = {kM, kM, kM, kM};
    Pena pena{&doc.addPage(s)};
    double y = kM;
    pena.caixa(y, 90);
    if (!logo.isNull()) {
      reports::ImageItem im;
      im.box = QRectF(kM + 1, y + 1, 22, 14);
      im.image = logo;
      im.keepAspect = true;
      pena.p->items.emplace_back(im);
    }
    pena.texto(25, y + 2, 110, a.emitente, true, 9);
    pena.texto(125, y + 2, 67, QStringLiteral("ORDEM DE ABASTECIMENTO"), true, 9,
               reports::HAlign::Right);
    pena.texto(125, y + 7, 67, QStringLiteral("Nº ") + a.numero_ordem, true, 9,
               reports::HAlign::Right);
    y += 18;
    const std::pair<QString, QString> campos[] = {
        {QStringLiteral("Data"), a.data},
        {QStringLiteral("Viagem"), a.viagem},
        {QStringLiteral("Posto"),
         a.fornecedor + QStringLiteral("  CNPJ ") + documento(a.fornecedor_cnpj)},
        {QStringLiteral("Placa"), a.placa},
        {QStringLiteral("Motorista"), a.motorista},
        {QStringLiteral("Quantidade"), a.quantidade},
        {QStringLiteral("Combustível"), a.combustivel},
        {QStringLiteral("Responsável"), a.responsavel}};
    for (const auto& [rotulo, valor] : campos) {
      pena.texto(2, y, 30, rotulo + QLatin1Char(':'), true);
      pena.texto(32, y, 160, valor);
      // Eight rows of 5 mm starting at 26 end at 66, and the signature captions end at 84, while
      // the frame closes at 98. Up to two more rows would still fit.
      y += kLinha + 1;
    }
    y += 10;
    pena.texto(0, y, 90, QStringLiteral("______________________________"), false, 7,
               reports::HAlign::Center);
    pena.texto(100, y, 90, QStringLiteral("______________________________"), false, 7,
               reports::HAlign::Center);
    y += kLinha;
    pena.texto(0, y, 90, QStringLiteral("Responsável"), false, 7, reports::HAlign::Center);
    pena.texto(100, y, 90, QStringLiteral("Motorista"), false, 7, reports::HAlign::Center);
  }
  return doc;
}

void reimprimirCartaFrete(data::Session& s, const QList<CartaFrete>& cartas, bool direto,
                          const SaidaCarta& saida, const PerguntaReimpressao& pergunta,
                          const QImage& logo) {
  auto semCabecalho = [&s](double id) { return retirarCabecalhoCartaFrete(s, id); };
  // The mark is the default: without the right to reprint unmarked, the letters go out marked,
  // with no question asked and no emission recorded.
  bool semValor = true;
  if (podeReimprimirSemMarca(s)) {
    bool rascunho = true;
    // Declining leaves before anything is recorded or output. The draft choice starts ticked, and
    // `pergunta` may change it.
    if (!pergunta(textoReimpressaoCartaFrete(cartas), rascunho)) return;
    semValor = rascunho;
    // Only an unmarked reprint is recorded as an emission. This happens before the output, so a
    // failure while recording leaves nothing printed.
    if (!rascunho)
      for (const CartaFrete& c : cartas) registrarEmissaoCartaFrete(s, c.sequencial_carta_frete);
  }
  saida(montarCartasFrete(cartas, semValor, semCabecalho, logo), QStringLiteral("carta_frete_"),
        !direto);
}

void imprimeCartaFrete(data::Session& s, edocs::DialogosEdoc& dialogos,
                       const QList<CTeSelecionado>& selecao, bool direto, const SaidaCarta& saida,
                       const PerguntaReimpressao& pergunta, const QImage& logo) {
  // The refusals are shown before the selection is tested for being empty, so they appear even
  // when nothing is left to print.
  edocs::mostrarRecusas(dialogos, separarCartasFrete(s, selecao));
  if (selecao.isEmpty()) return;
  // Both lists are read before any emission is recorded, so recording the first prints cannot move
  // a letter into this run's reprints.
  const QList<CartaFrete> reimpressas = lerCartasFrete(s, 5);
  const QList<CartaFrete> primeiras = lerCartasFrete(s, 6);
  if (!primeiras.isEmpty()) {
    // The emission rows go first: a letter counts as printed from here on.
    for (const CartaFrete& c : primeiras) registrarEmissaoCartaFrete(s, c.sequencial_carta_frete);
    saida(
        montarCartasFrete(
            primeiras, false, [&s](double id) { return retirarCabecalhoCartaFrete(s, id); }, logo),
        QStringLiteral("carta_frete_"), !direto);
  }
  // First prints have already gone out at this point, so declining the reprint question affects
  // only the reprinted letters.
  if (!reimpressas.isEmpty()) reimprimirCartaFrete(s, reimpressas, direto, saida, pergunta, logo);
}

void previewAbastecimentoViagem(data::Session& s, edocs::DialogosEdoc& dialogos,
                                const QList<CTeSelecionado>& selecao, bool direto,
                                const SaidaCarta& saida, const QImage& logo) {
  try {
    marcarCTeAbastecimento(s, selecao);
  } catch (const std::exception&) {
  }
  const QList<AbastecimentoViagem> ordens = lerAbastecimentos(s);
  // With no orders the user gets a warning and the output function is not called, so no empty
  // document is produced.
  if (ordens.isEmpty()) {
    dialogos.aviso(QStringLiteral("Não foi Encontrado Dados para a Impressão!"));
    return;
  }
  saida(montarAbastecimentos(ordens, logo), QStringLiteral("abastecimento_"), !direto);
}

bool perguntaReimpressaoJanela(QWidget* pai, const QString& texto, bool& rascunho) {
  QMessageBox m(QMessageBox::Question, QStringLiteral("Reimpressão de Carta frete"), texto,
                QMessageBox::Yes | QMessageBox::No, pai);
  // The check box belongs to the message box and goes away with it, so its state is read before
  // the function returns.
  auto* caixa = new QCheckBox(QStringLiteral("Modo Rascunho."), &m);
  caixa->setChecked(rascunho);
  caixa->setMinimumWidth(300);
  m.setCheckBox(caixa);
  m.setMinimumHeight(150);
  const bool sim = m.exec() == QMessageBox::Yes;
  // The choice is written back for either answer, so a caller should use it only after a true
  // result.
  rascunho = caixa->isChecked();
  return sim;
}

}  // namespace cte
