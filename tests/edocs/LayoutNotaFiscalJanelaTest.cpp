// The layout list, its editor and the designer with the module loaded on a test
// database: a row without description is not designed, a new row is saved before its
// designer opens and no transaction is held while the designer is on screen; a field is
// placed and moved (half-millimetre steps, kept on the page), the close question saves
// it, the designer opened again shows it where it was left, and an invoice of a category
// using the layout prints the field there.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QPdfDocument>
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>

#include "tests/edocs/Impressao.h"
#include "tests/support/JanelaEdocTeste.h"
#include "tests/support/ModuloCarregado.h"
#include "tests/support/TestDatabase.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "edocs/documents/LayoutNotaFiscal.h"
#include "edocs/manager/ManagerEdoc.h"
#include "edocs/operations/PreImpresso.h"
#include "edocs/windows/U_LayoutNotaFiscal.h"
#include "edocs/windows/SuperficieLayout.h"
#include "edocs/windows/U_LayoutNotaFiscalDesigner.h"
#include "frame/U_Datamodule_Library.h"
#include "frame/bases/U_Relatorio_Default.h"
#include "platform/reports/PageModel.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ModalRunner.h"

using testing_support::TestDatabase;

namespace {

class LayoutNotaFiscalJanela : public ModuloCarregadoTeste {
 protected:
  data::Session& sessao() { return *DataModule_Library->Database1; }

  widgets::ScriptedDialogs dialogs;
};

// Where a text was drawn on the first page of a PDF file (mm); empty when it is not there.
QRectF caixaNoPdf(const QString& arquivo, const QString& texto) {
  QPdfDocument pdf;
  pdf.load(arquivo);
  const int inicio = int(pdf.getAllText(0).text().indexOf(texto));
  if (texto.isEmpty() || inicio < 0) return {};
  QRectF r;
  for (const QPolygonF& p : pdf.getSelectionAtIndex(0, inicio, int(texto.size())).bounds())
    r = r.united(p.boundingRect());
  return {reports::pointsToMm(r.left()), reports::pointsToMm(r.top()),
          reports::pointsToMm(r.width()), reports::pointsToMm(r.height())};
}

}  // namespace

// Tab goes from the page through the field's, the page's and the band's properties to
// the buttons, in the form's order.
TEST(LayoutNotaFiscalDesigner, OrdemDosControles) {
  TF_LayoutNotaFiscalDesigner d(TF_LayoutNotaFiscalDetalhe::layoutNovo(), {});
  QStringList ordem;
  QWidget* c = d.ViewPagina;
  do {
    // (the view's viewport and the spin boxes' own line edits are no controls of ours)
    if (c->isVisibleTo(&d) && (c->focusPolicy() & Qt::TabFocus) && d.isAncestorOf(c) &&
        !c->objectName().isEmpty() && !c->objectName().startsWith(QLatin1String("qt_")))
      ordem << c->objectName();
    c = c->nextInFocusChain();
  } while (c != d.ViewPagina);
  EXPECT_EQ(ordem.join(QLatin1Char(' ')).toStdString(),
            "ViewPagina cbCampo edtTexto spX spY spLargura spAltura cbAlinhamento edtFormato "
            "spTamanhoFonte ckNegrito ckQuebraLinha spLarguraPagina spAlturaPagina ckBandaItens "
            "spTopoItens spAlturaLinha spLinhas ckContinua B_NovoCampo B_NovoCampoItens "
            "B_ExcluiCampo B_Imprimir B_Visualizar B_Salvar B_Fechar");
}

TEST_F(LayoutNotaFiscalJanela, CampoMovidoSalvoReabertoEImpresso) {
  TF_LayoutNotaFiscal lista;
  lista.show();
  QCoreApplication::processEvents();
  ASSERT_EQ(lista.MainTable->recordCount(), 2);  // the demo's

  double id = 0;
  bool semTransacao = false;
  const bool abriu = widgets::ModalRunner::withNextModal(
      [&] { lista.B_NovoClick(); },
      [&](QDialog& d) {
        auto& editor = static_cast<TF_LayoutNotaFiscalDetalhe&>(d);
        // Without description there is no designer.
        editor.B_AbrirArquivoClick();
        ASSERT_EQ(dialogs.messages().size(), 1);
        EXPECT_EQ(dialogs.messages()[0].text,
                  "É necessário preencher o campo Descrição! Por favor, verifique!");
        EXPECT_TRUE(editor.RB_Designer.isNull());

        editor.MainTable->fieldByName(QStringLiteral("DESCRICAO"))
            .setValue(QStringLiteral("Formulário Teste"));
        id = editor.MainTable->fieldByName(QStringLiteral("ID_LAYOUT_NOTA_FISCAL")).asFloat();
        widgets::NextModal designer([&](QDialog& dd) {
          auto& rb = static_cast<TF_LayoutNotaFiscalDesigner&>(dd);
          EXPECT_EQ(rb.windowTitle(), "Gerador de Relatórios");
          // The row was stored before; nothing stays open on the shared session.
          semTransacao = !sessao().inTransaction();
          EXPECT_EQ(db->scalar(QStringLiteral("SELECT descricao FROM zorva_fis.layout_nota_fiscal"
                                              " WHERE id_layout_nota_fiscal = %1")
                                   .arg(id)),
                    "Formulário Teste");
          rb.B_NovoCampoClick();
          ASSERT_EQ(rb.campoSelecionado(), 0);
          rb.cbCampo->setCurrentText(QStringLiteral("RBpp_NotaFiscal.NOME_DEST"));
          rb.spLargura->setValue(100);
          rb.moverCampo(false, 0, QPointF(20.3, 40.2));
          EXPECT_EQ(rb.layout().campos[0].referencia(), "RBpp_NotaFiscal.NOME_DEST");
          EXPECT_EQ(rb.layout().campos[0].x, 20.5);
          EXPECT_EQ(rb.layout().campos[0].y, 40.0);
          // A drag never leaves the box off the page.
          rb.moverCampo(false, 0, QPointF(400, 400));
          EXPECT_EQ(rb.caixaNaCena(false, 0).bottomRight(), QPointF(180, 180));
          rb.moverCampo(false, 0, QPointF(20.3, 40.2));
          EXPECT_TRUE(rb.alterado());

          // Cancel keeps the designer; Yes saves and closes it.
          dialogs.answer(widgets::MsgResult::Cancel);
          rb.DesignerClose();
          EXPECT_TRUE(rb.isVisible());
          dialogs.answer(widgets::MsgResult::Yes);
          rb.DesignerClose();
          EXPECT_FALSE(rb.isVisible());
        });
        editor.B_AbrirArquivoClick();
        EXPECT_TRUE(designer.seen());
        editor.B_GravaClick();
      });
  ASSERT_TRUE(abriu);
  EXPECT_TRUE(semTransacao);
  ASSERT_GT(id, 2);
  QStringList perguntas;
  for (const widgets::ShownMessage& m : dialogs.messages()) perguntas << m.text;
  EXPECT_EQ(perguntas.count(QStringLiteral("Deseja salvar as alterações?")), 2);

  // Stored as printing reads it.
  const edocs::RegistroLayout registro = edocs::lerRegistroLayout(sessao(), id);
  const edocs::LayoutNotaFiscal salvo =
      edocs::lerLayout(registro.layout, edocs::catalogoCamposLayout(sessao()));
  ASSERT_EQ(salvo.campos.size(), 1);
  EXPECT_EQ(salvo.campos[0].x, 20.5);
  EXPECT_EQ(salvo.campos[0].y, 40.0);

  // Opened again, the designer shows it there; leaving unchanged asks nothing.
  ASSERT_TRUE(lista.MainTable->locate(QStringLiteral("ID_LAYOUT_NOTA_FISCAL"), id));
  dialogs.clear();
  ASSERT_TRUE(widgets::ModalRunner::withNextModal(
      [&] { lista.B_AlteraClick(); },
      [&](QDialog& d) {
        auto& editor = static_cast<TF_LayoutNotaFiscalDetalhe&>(d);
        widgets::NextModal designer([&](QDialog& dd) {
          auto& rb = static_cast<TF_LayoutNotaFiscalDesigner&>(dd);
          EXPECT_EQ(rb.caixaNaCena(false, 0).topLeft(), QPointF(20.5, 40));
          rb.DesignerClose();
        });
        editor.B_AbrirArquivoClick();
        EXPECT_TRUE(designer.seen());
      }));
  EXPECT_TRUE(dialogs.messages().isEmpty());

  // An invoice of a category on this layout prints the name where the field was left.
  ASSERT_TRUE(db->exec(QStringLiteral("UPDATE zorva_mat.categoria_nota_entrada"
                                      " SET id_layout_nota_fiscal = %1"
                                      " WHERE sequencial_categoria_entrada = 8")
                           .arg(id)));
  const QString nota = db->scalar(QStringLiteral(
      "SELECT min(n.id_nota_fiscal) FROM zorva_nfe.nota_fiscal n"
      "  JOIN zorva_mat.nota_entrada e ON e.id_nota_fiscal = n.id_nota_fiscal"
      " WHERE n.codigo_empresa = 12 AND n.situacao = 'D' AND e.sequencial_categoria_entrada = 8"));
  ASSERT_FALSE(nota.isEmpty());
  QTemporaryDir pasta;
  const QString copia = pasta.filePath(QStringLiteral("impresso.pdf"));
  const QString script = pasta.filePath(QStringLiteral("lp.sh"));
  {
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(
        ("#!/bin/sh\nfor a; do ultimo=\"$a\"; done\ncp \"$ultimo\" '" + copia + "'\n").toUtf8());
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  qputenv("ZORVA_LP", script.toUtf8());
  edocs::ManagerEdoc manager;
  teste::JanelaEdocTeste janela(sessao(), manager);
  edocs::NFeSelecionada n;
  n.id_nota_fiscal = nota.toDouble();
  n.situacao = QStringLiteral("D");
  janela.selecao = {n};
  edocs::imprimirNotasFormulario(janela, [](double) { return true; });
  qunsetenv("ZORVA_LP");
  EXPECT_TRUE(janela.erros.isEmpty()) << janela.erros.join('|').toStdString();
  const QString nome = db->scalar(
      QStringLiteral("SELECT nome_dest FROM zorva_nfe.nota_fiscal WHERE id_nota_fiscal = ") + nota);
  const QRectF onde = caixaNoPdf(copia, nome);
  ASSERT_FALSE(onde.isEmpty());
  EXPECT_TRUE(QRectF(20.5, 40, 100, 5).adjusted(-0.3, -0.3, 0.3, 0.3).contains(onde))
      << onde.left() << " " << onde.top();
}

TEST_F(LayoutNotaFiscalJanela, VisualizadoComUmaNotaDeCategoriaQueUsaOLayout) {
  // Only the purchase category 8 prints on the general form; the returns' form is unused.
  ASSERT_TRUE(
      db->exec(QStringLiteral("UPDATE zorva_ven.categoria_pedido SET id_layout_nota_fiscal = NULL;"
                              "UPDATE zorva_mat.categoria_nota_entrada SET id_layout_nota_fiscal ="
                              " CASE WHEN sequencial_categoria_entrada = 8 THEN 1 END")));
  const QString nota = db->scalar(
      QStringLiteral("SELECT max(n.id_nota_fiscal) FROM zorva_nfe.nota_fiscal n"
                     "  JOIN zorva_mat.nota_entrada e ON e.id_nota_fiscal = n.id_nota_fiscal"
                     " WHERE n.tipo_documento = 0 AND e.sequencial_categoria_entrada = 8"));
  ASSERT_FALSE(nota.isEmpty());
  const QString destinatario = db->scalar(
      QStringLiteral("SELECT nome_dest FROM zorva_nfe.nota_fiscal WHERE id_nota_fiscal = ") + nota);
  ASSERT_FALSE(destinatario.isEmpty());

  TF_LayoutNotaFiscal lista;
  lista.show();
  QCoreApplication::processEvents();
  QList<reports::Document> vistos;
  frame::ScopedPreview visor([&](const reports::Document& d) { vistos << d; });
  for (double id : {1.0, 2.0}) {
    SCOPED_TRACE(id);
    ASSERT_TRUE(lista.MainTable->locate(QStringLiteral("ID_LAYOUT_NOTA_FISCAL"), id));
    ASSERT_TRUE(widgets::ModalRunner::withNextModal(
        [&] { lista.B_AlteraClick(); },
        [&](QDialog& d) {
          auto& editor = static_cast<TF_LayoutNotaFiscalDetalhe&>(d);
          widgets::NextModal designer([&](QDialog& dd) {
            auto& rb = static_cast<TF_LayoutNotaFiscalDesigner&>(dd);
            // the preview shows the layout as it is being edited, not as stored
            for (int i = 0; i < rb.layout().campos.size(); ++i)
              if (rb.layout().campos[i].campo == QLatin1String("NOME_DEST"))
                rb.moverCampo(false, i, QPointF(30, 60));
            rb.B_Visualizar->click();
            dialogs.answer(widgets::MsgResult::No);
            rb.DesignerClose();
          });
          editor.B_AbrirArquivoClick();
          EXPECT_TRUE(designer.seen());
          editor.reject();
        }));
  }
  ASSERT_EQ(vistos.size(), 1);
  bool achado = false;
  for (const auto* t : vistos[0].pages[0].itemsOf<reports::TextItem>())
    if (t->text == destinatario) {
      achado = true;
      EXPECT_EQ(t->box.topLeft(), QPointF(30, 60));
    }
  EXPECT_TRUE(achado) << destinatario.toStdString();
  QStringList textos;
  for (const widgets::ShownMessage& m : dialogs.messages()) textos << m.text;
  EXPECT_TRUE(
      textos.contains(QStringLiteral("Nenhuma nota fiscal de categoria que utilize este layout!")))
      << textos.join('|').toStdString();
}
