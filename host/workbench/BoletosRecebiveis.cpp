/*
 * Opens the slip, duplicate and divergence previews for a set of outgoing invoices. Each opener
 * turns the key into checked invoice ids, writes them to a numbered selection list in the
 * database, runs the slip window on that list and empties it afterwards. The slip window is never
 * shown here: its output callbacks in saidas are replaced, so that what it produces lands in a
 * TF_Preview and repeated notices go to standard error. The callbacks must be set before the
 * window's command is called, since the command is what invokes them.
 */
#include "host/workbench/BoletosRecebiveis.h"

#include <cstdio>
#include <string>

#include <QImage>
#include <QPdfDocument>

#include "frame/U_Datamodule_Library.h"
#include "frame/dialogs/U_Preview.h"
#include "host/workbench/Janelas.h"
#include "platform/reports/PageModel.h"
#include "platform/widgets/Dialogs.h"
#include "receivables/rules/ConsultasBoleto.h"
#include "receivables/windows/U_EdocImpressaoBoleto.h"
#include "receivables/windows/U_Rel_DivergenciaHomologacao.h"

namespace bancada {

namespace {

data::Session& sessao() { return *DataModule_Library->Database1; }

QList<qlonglong> notasDaChave(const QVariant& chave, const QString& padrao) {
  // A missing key means the caller's default list. Spaces around an id and empty parts are
  // tolerated, so "95101, ,95103," would fail only on the blank between the commas, while "95101,
  // 95103," gives two ids.
  const QString texto = chave.isValid() && !chave.isNull() ? chave.toString() : padrao;
  QList<qlonglong> ids;
  for (const QString& p : texto.split(u',', Qt::SkipEmptyParts)) {
    bool ok = false;
    const qlonglong id = p.trimmed().toLongLong(&ok);
    if (!ok) throw Recusa("invoice " + p.toStdString() + " is not a number");
    ids << id;
  }
  if (ids.isEmpty()) throw Recusa("no outgoing invoice with slips to generate");
  // Each invoice must have at least one receivable title. Checking here, before an opener fills
  // the selection list, means that one wrong id refuses the whole run with nothing written.
  for (qlonglong id : ids) {
    const data::Result r =
        sessao().exec(QStringLiteral("SELECT 1 FROM zorva_fin.relacionamento_titulo_receber WHERE "
                                     "sequencial_nota_saida = $1 LIMIT 1"),
                      {data::BoundValue{double(id)}});
    if (r.rowCount() == 0)
      throw Recusa("outgoing invoice " + std::to_string(id) + " has no receivable titles");
  }
  return ids;
}

// The pages of a PDF file as pictures on A4 pages, for the report viewer.
reports::Document documentoDoPdf(const QString& arquivo) {
  QPdfDocument pdf;
  if (pdf.load(arquivo) != QPdfDocument::Error::None)
    throw Recusa("the merged file cannot be read");
  reports::Document doc;
  for (int i = 0; i < pdf.pageCount(); ++i) {
    const QSizeF pontos = pdf.pagePointSize(i);
    // Page sizes come in points, 72 to the inch, and are drawn at 150 dots per inch: an A4 page of
    // 595 x 842 points becomes a picture of 1240 x 1754 pixels.
    const QImage imagem = pdf.render(i, (pontos * 150.0 / 72.0).toSize());
    reports::Page pagina;
    reports::ImageItem item;
    item.box = QRectF(QPointF(0, 0), pagina.sizeMm());
    item.image = imagem;
    // The picture is given the whole page as its box; keeping the aspect stops a page of another
    // format from being stretched to fill it.
    item.keepAspect = true;
    pagina.items.push_back(item);
    doc.pages.push_back(std::move(pagina));
  }
  return doc;
}

// The run's warnings (the pair in homologation, the range near its end) go to standard
// error: a modal box for each slip would keep an unattended walk from reaching the viewer.
void executa(TF_eDocImpressaoBoleto& w, const std::function<void()>& pronto) {
  w.saidas.aviso = [](const QString& t) {
    std::fprintf(stderr, "zorva_workbench: %s\n", t.toUtf8().constData());
  };
  // The text carries carriage returns, which would make a terminal overwrite the line, so they
  // become spaces.
  w.saidas.avisoNossoNumero = [](const QString& t, const QVariant&) {
    std::fprintf(stderr, "zorva_workbench: %s\n",
                 QString(t).replace(u'\r', u' ').toUtf8().constData());
  };
  try {
    w.GerenciarGeracaoBoleto(opVisualizar, false, false);
  } catch (const recebiveis::ErroBoleto& e) {
    // The run failed before a preview could call pronto, so it is called here, ahead of the error
    // box that blocks until it is closed.
    pronto();
    widgets::Dialogs::error(e.mensagem());
  }
}

}  // namespace

void abreBoletosNotas(const QVariant& chave, const std::function<void()>& pronto) {
  const QList<qlonglong> notas = notasDaChave(chave, QStringLiteral("95103"));
  // List 9 has to be filled before the run and is emptied after it. An ErroBoleto is handled
  // inside executa, so the emptying is reached in that case too.
  recebiveis::PreencheClausulaIn(sessao(), 9, notas);
  TF_eDocImpressaoBoleto w(sessao());
  w.Imprimir = 0;  // previewed, not printed
  w.saidas.abre = [&pronto](const QString& arquivo) {
    const reports::Document doc = documentoDoPdf(arquivo);
    TF_Preview preview;
    preview.setWindowTitle(QStringLiteral("Boletos"));
    pronto();
    preview.Execute(doc);
    return true;
  };
  executa(w, pronto);
  recebiveis::LimpaClausulaIn(sessao(), 9);
}

void abreDuplicatas(const QVariant& chave, const std::function<void()>& pronto) {
  const QList<qlonglong> notas = notasDaChave(chave, QStringLiteral("95101,95103"));
  // Duplicates are selected through list 8, not the list 9 of the slips; filling and emptying must
  // name the same number.
  recebiveis::PreencheClausulaIn(sessao(), 8, notas);
  TF_eDocImpressaoBoleto w(sessao());
  w.saidas.duplicatas = [&pronto](const reports::Document& doc) {
    TF_Preview preview;
    preview.setWindowTitle(QStringLiteral("Duplicatas"));
    pronto();
    preview.Execute(doc);
  };
  w.VisualizarDuplicatas();
  recebiveis::LimpaClausulaIn(sessao(), 8);
}

void abreImpressaoDireta(const QVariant& chave, const std::function<void()>& pronto) {
  const QList<qlonglong> notas = notasDaChave(chave, QStringLiteral("95103"));
  recebiveis::PreencheClausulaIn(sessao(), 9, notas);
  TF_eDocImpressaoBoleto w(sessao());
  w.Imprimir = 0;  // each slip shown, not printed
  w.saidas.avisoNossoNumero = [](const QString& t, const QVariant&) {
    std::fprintf(stderr, "zorva_workbench: %s\n",
                 QString(t).replace(u'\r', u' ').toUtf8().constData());
  };
  // the first slip is the walk's window; the later ones go to standard error
  bool mostrado = false;
  w.saidas.apresentacao.visualizar = [&pronto, &mostrado](const reports::Document& doc,
                                                          const QString& titulo) {
    if (mostrado) {
      std::fprintf(stderr, "zorva_workbench: one more slip printed directly: %s\n",
                   titulo.toUtf8().constData());
      return;
    }
    mostrado = true;
    TF_Preview preview;
    preview.setWindowTitle(titulo.trimmed());
    pronto();
    preview.Execute(doc);
  };
  try {
    w.B_ImpressaoLaserClick();
  } catch (const recebiveis::ErroBoleto& e) {
    pronto();
    widgets::Dialogs::error(e.mensagem());
  }
  recebiveis::LimpaClausulaIn(sessao(), 9);
}

void abreDivergenciasHomologacao(const QVariant& chave, const std::function<void()>& pronto) {
  const QList<qlonglong> notas = notasDaChave(chave, QStringLiteral("95101"));
  recebiveis::PreencheClausulaIn(sessao(), 9, notas);
  TF_eDocImpressaoBoleto w(sessao());
  w.Imprimir = 0;
  w.saidas.erro = [](const QString&) {};  // the refusal is the report itself
  w.saidas.informacao = [](const QString&) {};
  // the first title's report is the walk's window; the later titles' go to standard error
  bool mostrado = false;
  w.saidas.relatorioDivergencias = [&pronto, &mostrado](data::Session& s) {
    if (mostrado) {
      std::fprintf(stderr,
                   "zorva_workbench: one more title refused by its homologation divergences\n");
      return;
    }
    // Set before the modal preview opens, so that only the first report gets a viewer.
    mostrado = true;
    TF_Rel_DivergenciaHomologacao r(s);
    data::Query q(s);
    const reports::Report rel = r.relatorio(q);
    TF_Preview preview;
    pronto();
    preview.Execute(rel);
  };
  executa(w, pronto);
  recebiveis::LimpaClausulaIn(sessao(), 9);
}

}  // namespace bancada
