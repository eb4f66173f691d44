// The decisions of the layout windows without a window: the check before the designer
// opens, the preview's refusal, and the write of a layout's document against the
// database (one unit of work; a row that is not there writes nothing).
#include <gtest/gtest.h>

#include <memory>

#include "edocs/rules/RegrasLayoutNotaFiscal.h"
#include "frame/U_Datamodule_Library.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Session.h"
#include "tests/support/ModuloCarregado.h"
#include "tests/support/TestDatabase.h"

using edocs::IconeMensagem;
using edocs::Recusa;
using testing_support::TestDatabase;

namespace {

// A blank description is refused whether or not the record is being edited. With a usable one,
// gravarAntes follows editando, so a refusal never comes together with a request to save.
TEST(RegrasLayoutNotaFiscal, AntesDoDesigner) {
  const Recusa semDescricao{
      IconeMensagem::Erro,
      QStringLiteral("É necessário preencher o campo Descrição! Por favor, verifique!")};
  const struct {
    QString descricao;
    // Only a record in edit has pending changes to save before the designer opens: "Formulário" in
    // edit gives gravarAntes true, and the same text with blanks around it out of edit gives
    // false.
    bool editando;
    bool recusada, gravarAntes;
  } casos[] = {
      {QStringLiteral(""), true, true, false},
      {QStringLiteral("   "), true, true, false},  // blanks are no description
      {QStringLiteral(""), false, true, false},
      {QStringLiteral("Formulário"), true, false, true},
      {QStringLiteral(" Formulário "), false, false, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.descricao.toStdString() + (c.editando ? " editando" : ""));
    const edocs::DecisaoAbrirLayout d = edocs::decideAbrirLayout(c.descricao, c.editando);
    EXPECT_EQ(d.recusa.has_value(), c.recusada);
    // The check above does not stop the test on a mismatch, so the refusal is dereferenced only
    // when there is one.
    if (d.recusa) {
      EXPECT_EQ(*d.recusa, semDescricao);
    }
    EXPECT_EQ(d.gravarAntes, c.gravarAntes);
  }
}

// The invoice id is a double, and zero or below means that none was found for the layout. 17
// stands for an ordinary id and passes.
TEST(RegrasLayoutNotaFiscal, VisualizacaoPedeUmaNota) {
  const Recusa aviso{IconeMensagem::Aviso,
                     QStringLiteral("Nenhuma nota fiscal de categoria que utilize este layout!")};
  for (double nota : {0.0, -1.0}) EXPECT_EQ(edocs::recusaVisualizacaoLayout(nota), aviso) << nota;
  EXPECT_FALSE(edocs::recusaVisualizacaoLayout(17));
}

// Writes go through sessao(), the session of the loaded module, and are checked through
// documento(), which reads with db, so the result does not rest on the code that wrote it.
class RegrasLayoutNotaFiscalBanco : public ::testing::Test {
 protected:
  void SetUp() override {
    // When this ends SetUp early, db remains null, and TearDown then skips the unloading.
    REQUIRE_DATABASE();
    db = std::make_unique<TestDatabase>();
    CarregaModulo(db->conn(), erros);
  }
  void TearDown() override {
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
    if (db) DescarregaModulo();
  }
  data::Session& sessao() { return *DataModule_Library->Database1; }
  QString documento(int id) {
    return db->scalar(QStringLiteral("SELECT layout FROM zorva_fis.layout_nota_fiscal"
                                     " WHERE id_layout_nota_fiscal = %1")
                          .arg(id));
  }

  std::unique_ptr<TestDatabase> db;
  QStringList erros;
};

TEST_F(RegrasLayoutNotaFiscalBanco, DocumentoGravadoSoNaSuaLinha) {
  // Row 2 is remembered before the write, to show afterwards that only the row asked for has
  // changed.
  const QString outro = documento(2);
  // The accented letters are there on purpose: the document is handed over as UTF-8 bytes and must
  // read back as the same characters.
  edocs::gravarDocumentoLayout(sessao(), 1, QStringLiteral(R"({"descricao":"ção"})").toUtf8());
  EXPECT_EQ(documento(1), QStringLiteral(R"({"descricao":"ção"})"));
  EXPECT_EQ(documento(2), outro);
  // gravarDocumentoLayout closes its own transaction; the caller has nothing to commit.
  EXPECT_FALSE(sessao().inTransaction());

  // A row that is not there: an error, and nothing written nor left open.
  EXPECT_THROW(
      edocs::gravarDocumentoLayout(sessao(), 999999, QByteArrayLiteral(R"({"perdido":1})")),
      data::DatabaseError);
  // The same holds after the exception, so the session can be used for the next write without a
  // rollback by the caller.
  EXPECT_FALSE(sessao().inTransaction());
  // The word "perdido" occurs only in the rejected document, and searching the whole table shows
  // that it did not land in some other row either.
  EXPECT_EQ(db->scalar(QStringLiteral(
                "SELECT count(*) FROM zorva_fis.layout_nota_fiscal WHERE layout LIKE '%perdido%'")),
            "0");
}

}  // namespace
