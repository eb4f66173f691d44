// Freight letters: first prints write their emission row before printing, reprints carry
// the "Sem Valor" marks unless a permitted user clears "Modo Rascunho.", the CIOT texts,
// the own fleet without letters; the fuelling orders of the trips; the PDF files both
// printouts write, read back; the incoming invoices of the printed letters.
#include <gtest/gtest.h>

#include <QFile>
#include <QPdfDocument>
#include <QTemporaryDir>
#include <memory>

#include "edocs_other/windows/CartaFreteImpressao.h"
#include "edocs_other/windows/DacteConferencia.h"
#include "platform/data/Session.h"
#include "platform/reports/Renderer.h"
#include "tests/edocs_other/cte/CenarioCTe.h"

namespace {

struct Saida {
  std::vector<reports::Document> docs;
  std::vector<bool> previews;
  cte::SaidaCarta funcao() {
    return [this](const reports::Document& d, const QString&, bool preview) {
      docs.push_back(d);
      previews.push_back(preview);
    };
  }
  QStringList textos(size_t i) const {
    QStringList t;
    for (const reports::Page& p : docs.at(i).pages) t << p.texts();
    return t;
  }
};

// The text of every page of a printout written to a PDF file, as a reader gets it.
QStringList textoDoPdf(const reports::Document& doc) {
  QTemporaryDir pasta;
  const QString arquivo = pasta.filePath(QStringLiteral("saida.pdf"));
  {
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly)) return {};
    reports::writePdf(doc, f);
  }
  QPdfDocument pdf;
  if (pdf.load(arquivo) != QPdfDocument::Error::None) return {};
  QStringList paginas;
  for (int i = 0; i < pdf.pageCount(); ++i) paginas << pdf.getAllText(i).text();
  return paginas;
}

class CartaFrete : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DATABASE();
    p_ = std::make_unique<teste::CenarioCTe>();
  }
  QList<cte::CTeSelecionado> selecao(const QList<double>& ids) {
    return cte::lerCTeSelecionados(p_->sessao, ids);
  }
  QString emissoes() {
    return p_->db.scalar(QStringLiteral(
        "SELECT count(*) FROM zorva_fis.cte_carta_frete_emissao WHERE id_cte_carta_frete = 1"));
  }
  std::unique_ptr<teste::CenarioCTe> p_;
};

TEST_F(CartaFrete, PrimeiraImpressaoEReimpressao) {
  teste::CenarioCTe& c = *p_;
  // The demo's 901 (authorised, trip 1 subcontracted to Transportes Cerrado) has letter 1.
  Saida s;
  QStringList perguntas;
  auto pergunta = [&](const QString& t, bool& rascunho) {
    perguntas << t;
    EXPECT_TRUE(rascunho);
    return true;
  };
  cte::imprimeCartaFrete(c.sessao, c.edoc, selecao({901}), true, s.funcao(), pergunta);
  ASSERT_EQ(s.docs.size(), 1u);
  EXPECT_FALSE(s.previews[0]);
  EXPECT_EQ(emissoes(), QStringLiteral("1"));
  const QStringList t = s.textos(0);
  EXPECT_TRUE(t.contains(QStringLiteral("CARTA FRETE")));
  EXPECT_TRUE(t.contains(QStringLiteral("Nº 0000000001101")));
  // 3800.00 - 83.60 - 9.50 - 1500.00 - 120.00 - 0 - 45.60
  EXPECT_TRUE(t.contains(QStringLiteral("2.041,30"))) << t.join('|').toStdString();
  EXPECT_FALSE(t.contains(QStringLiteral("Sem Valor")));
  // The tax ids and the postcode punctuated, in each of the three copies.
  for (const char* linha :
       {"CNPJ 23.456.789/0001-95  Inscr. Estadual 103456789",
        "Endereço Rodovia GO-060, Km 12, Zona Rural, Goiânia - GO  CEP 74000-000",
        "SUBCONTRATADO: Transportes Cerrado Ltda.  45.678.901/0001-75",
        "MOTORISTA: José Aparecido da Silva  CPF 123.456.789-09"})
    EXPECT_EQ(t.count(QString::fromUtf8(linha)), 3) << linha << "\n" << t.join('|').toStdString();
  // Without CIOT each copy has its own warning.
  EXPECT_EQ(t.count(QStringLiteral("A T E N Ç Ã O")), 3);
  EXPECT_EQ(t.count(QStringLiteral("NÃO VALE PARA RECEBIMENTO DE FRETE")), 1);
  EXPECT_EQ(t.count(QStringLiteral("VALIDO PARA TROCA EM POSTOS DE COMBUSTÍVEIS")), 1);
  EXPECT_EQ(t.count(QStringLiteral("PLACA E DADOS DO MOTORISTA")), 1);

  // Printed again: a reprint. The test's user is not a permitted one: "Sem Valor", no
  // question, no emission row.
  cte::imprimeCartaFrete(c.sessao, c.edoc, selecao({901}), false, s.funcao(), pergunta);
  ASSERT_EQ(s.docs.size(), 2u);
  EXPECT_TRUE(s.previews[1]);
  EXPECT_TRUE(perguntas.isEmpty());
  EXPECT_EQ(s.textos(1).count(QStringLiteral("Sem Valor")), 3);
  EXPECT_EQ(emissoes(), QStringLiteral("1"));

  // A permitted user clears "Modo Rascunho.": a clean copy and one more emission row.
  c.db.exec(QStringLiteral(
      "INSERT INTO zorva_fis.parametros_usuario_2via VALUES (trim(zorva.usuario()))"));
  cte::imprimeCartaFrete(c.sessao, c.edoc, selecao({901}), true, s.funcao(),
                         [&](const QString& texto, bool& rascunho) {
                           perguntas << texto;
                           rascunho = false;
                           return true;
                         });
  EXPECT_EQ(perguntas,
            QStringList{QStringLiteral("Carta Frete  Nº [1101] já impressa.\nDeseja reimprimir?")});
  ASSERT_EQ(s.docs.size(), 3u);
  EXPECT_EQ(s.textos(2).count(QStringLiteral("Sem Valor")), 0);
  EXPECT_EQ(emissoes(), QStringLiteral("2"));
  // No: nothing printed.
  cte::imprimeCartaFrete(c.sessao, c.edoc, selecao({901}), true, s.funcao(),
                         [](const QString&, bool&) { return false; });
  EXPECT_EQ(s.docs.size(), 3u);
}

TEST_F(CartaFrete, CiotRecusasEFrotaPropria) {
  teste::CenarioCTe& c = *p_;
  Saida s;
  auto sim = [](const QString&, bool&) { return true; };
  // 902 in FS-DA prints before its authorisation (it has no letter); 903 (normal, typing)
  // is skipped with its warning.
  c.db.exec(
      QStringLiteral("UPDATE zorva_fis.cte_viagem_pedido SET registro_ciot = '123456789012'"
                     " WHERE id_cte = 901"));
  cte::imprimeCartaFrete(c.sessao, c.edoc, selecao({901, 902, 903}), true, s.funcao(), sim);
  EXPECT_EQ(c.edoc.avisos,
            QStringList{QStringLiteral(
                "O CT-e 103 Não esta com situação Autorizada! Por favor Verifique.")});
  ASSERT_EQ(s.docs.size(), 1u);
  const QStringList t = s.textos(0);
  EXPECT_TRUE(t.contains(QStringLiteral("CONTRATO DE TRANSPORTES")));
  EXPECT_TRUE(t.contains(QStringLiteral("RODOVIÁRIO DE BENS")));
  EXPECT_EQ(t.count(QStringLiteral("REGISTRO NO CIOT: 123456789012")), 3);
  EXPECT_EQ(t.count(QStringLiteral("NÃO NEGOGIAVEL EM POSTOS DE COMBUSTÍVEIS")), 3);

  // The subcontractor becomes one of the companies: no letter at all.
  c.db.exec(QStringLiteral(
      "DELETE FROM zorva_fis.cte_carta_frete_emissao;"
      "UPDATE zorva_ven.entidade SET cnpj_cpf = '34567890000130' WHERE id_entidade = 9001;"
      "UPDATE zorva_ven.transportadora SET cgc = '34567890000130' WHERE id_entidade = 9001"));
  cte::imprimeCartaFrete(c.sessao, c.edoc, selecao({901}), true, s.funcao(), sim);
  EXPECT_EQ(s.docs.size(), 1u);
  EXPECT_EQ(emissoes(), QStringLiteral("0"));
  // Nothing selected.
  cte::imprimeCartaFrete(c.sessao, c.edoc, {}, true, s.funcao(), sim);
  EXPECT_EQ(c.edoc.avisos.last(),
            QStringLiteral("Nenhum Documento Selecionado para ser Impresso!"));
}

TEST_F(CartaFrete, OrdensDeAbastecimento) {
  teste::CenarioCTe& c = *p_;
  Saida s;
  cte::previewAbastecimentoViagem(c.sessao, c.edoc, selecao({901}), false, s.funcao());
  ASSERT_EQ(s.docs.size(), 1u);
  EXPECT_EQ(s.docs[0].pageCount(), 2);
  const QStringList t = s.textos(0);
  EXPECT_TRUE(t.contains(QStringLiteral("Nº 7001")));
  EXPECT_TRUE(t.contains(QStringLiteral("COMPLETAR O TANQUE")));
  EXPECT_TRUE(t.filter(QStringLiteral(" LITROS")).size() == 1) << t.join('|').toStdString();
  EXPECT_TRUE(t.contains(QStringLiteral("Posto Trevo BR-153 Ltda.  CNPJ 11.444.777/0001-61")))
      << t.join('|').toStdString();
  EXPECT_TRUE(t.contains(QStringLiteral("Auto Posto Rio Claro Ltda.  CNPJ 22.555.888/0001-72")));
  // A CT-e without fuelling orders (903 travels on no trip); a cancelled order is left out.
  cte::previewAbastecimentoViagem(c.sessao, c.edoc, selecao({903}), false, s.funcao());
  EXPECT_EQ(c.edoc.avisos,
            QStringList{QStringLiteral("Não foi Encontrado Dados para a Impressão!")});
  c.db.exec(
      QStringLiteral("UPDATE zorva_fis.cte_viagem_abastecimento SET situacao = 'C'"
                     " WHERE id_cte_viagem_abastecimento = 1"));
  cte::previewAbastecimentoViagem(c.sessao, c.edoc, selecao({901}), false, s.funcao());
  EXPECT_EQ(s.docs.back().pageCount(), 1);
}

TEST_F(CartaFrete, ConferenciaDoCTe) {
  teste::CenarioCTe& c = *p_;
  int contador = 0;
  const reports::Document d = cte::montarDacteConferencia(c.sessao, {907, 901}, contador);
  ASSERT_EQ(d.pageCount(), 2);
  EXPECT_EQ(contador, 2);
  const QStringList primeira = d.pages[0].texts();
  const QStringList segunda = d.pages[1].texts();
  EXPECT_TRUE(primeira.contains(QStringLiteral("1/1")));
  EXPECT_TRUE(segunda.contains(QStringLiteral("1/2")));
  // 907 carries an invoice on paper: its description and the issuer's tax id, no key.
  EXPECT_TRUE(primeira.contains(QStringLiteral("NF modelo 1/1A série 2 nº 774")));
  EXPECT_TRUE(primeira.contains(QStringLiteral("CNPJ/CPF emitente: 67890123000116")));
  EXPECT_TRUE(
      segunda.contains(QStringLiteral("NF-e: 52261223456789000195550010000051011000051010")));
  EXPECT_TRUE(segunda.contains(QStringLiteral("Valor total da prestação: 4.850,00")))
      << segunda.join('|').toStdString();
}

TEST_F(CartaFrete, OsPdfsDaCartaEDoAbastecimento) {
  teste::CenarioCTe& c = *p_;
  Saida s;
  cte::imprimeCartaFrete(c.sessao, c.edoc, selecao({901}), true, s.funcao(),
                         [](const QString&, bool&) { return true; });
  cte::previewAbastecimentoViagem(c.sessao, c.edoc, selecao({901}), false, s.funcao());
  ASSERT_EQ(s.docs.size(), 2u);

  const QStringList carta = textoDoPdf(s.docs[0]);
  ASSERT_EQ(carta.size(), 1);
  for (const char* t : {"CARTA FRETE", "Nº 0000000001101", "Transportes Cerrado Ltda.",
                        "1ª VIA - MOTORISTA", "3ª VIA - EMITENTE", "SALDO A RECEBER:", "2.041,30",
                        "ADIANTAMENTO DE FRETE:", "1.500,00", "NÃO VALE PARA RECEBIMENTO DE FRETE"})
    EXPECT_TRUE(carta[0].contains(QString::fromUtf8(t))) << t << "\n" << carta[0].toStdString();
  EXPECT_FALSE(carta[0].contains(QStringLiteral("Sem Valor")));

  const QStringList ordens = textoDoPdf(s.docs[1]);
  ASSERT_EQ(ordens.size(), 2);
  EXPECT_TRUE(ordens[0].contains(QStringLiteral("ORDEM DE ABASTECIMENTO")));
  EXPECT_TRUE(ordens[0].contains(QStringLiteral("Nº 7001")));
  EXPECT_TRUE(ordens[0].contains(QStringLiteral("420,000 LITROS"))) << ordens[0].toStdString();
  EXPECT_TRUE(ordens[1].contains(QStringLiteral("Nº 7002")));
  EXPECT_TRUE(ordens[1].contains(QStringLiteral("COMPLETAR O TANQUE")));
  EXPECT_TRUE(ordens[1].contains(QStringLiteral("Auto Posto Rio Claro Ltda.")));
}

TEST_F(CartaFrete, NotaDeEntradaDasCartasImpressas) {
  teste::CenarioCTe& c = *p_;
  auto notas = [&] {
    return c.db.scalar(QStringLiteral(
        "SELECT count(*) FROM zorva_mat.nota_entrada WHERE sequencial_carta_frete = 1"));
  };
  // A letter never printed makes no invoice.
  EXPECT_EQ(cte::geraNotaEntradaCartaFrete(c.sessao, {901, 902, 903}), 0);
  EXPECT_EQ(notas(), QStringLiteral("0"));

  Saida s;
  cte::imprimeCartaFrete(c.sessao, c.edoc, selecao({901}), true, s.funcao(),
                         [](const QString&, bool&) { return true; });
  // The carrier is no active supplier: refused with its reason, nothing written.
  c.db.exec(
      QStringLiteral("UPDATE zorva_mat.fornecedor SET ativo = 0 WHERE codigo_fornecedor = 9001"));
  try {
    cte::geraNotaEntradaCartaFrete(c.sessao, {901});
    ADD_FAILURE() << "no refusal";
  } catch (const std::exception& e) {
    EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral(
        "O subcontratado Transportes Cerrado Ltda. não está cadastrado como fornecedor")))
        << e.what();
  }
  EXPECT_EQ(notas(), QStringLiteral("0"));
  EXPECT_FALSE(c.sessao.inTransaction());

  // Once the register is right, the letter printed before gets its invoice; only once.
  c.db.exec(
      QStringLiteral("UPDATE zorva_mat.fornecedor SET ativo = 1 WHERE codigo_fornecedor = 9001"));
  EXPECT_EQ(cte::geraNotaEntradaCartaFrete(c.sessao, {901, 902, 903}), 1);
  EXPECT_EQ(notas(), QStringLiteral("1"));
  EXPECT_EQ(cte::geraNotaEntradaCartaFrete(c.sessao, {901}), 0);
  EXPECT_EQ(c.db.scalar(QStringLiteral(
                "SELECT string_agg(valor::text, ' ' ORDER BY parcela) FROM zorva_fin.titulo_pagar t"
                "  JOIN zorva_mat.nota_entrada n USING (sequencial_nota_entrada)"
                " WHERE n.sequencial_carta_frete = 1")),
            QStringLiteral("1500.00 2041.30"));
}

}  // namespace
