// The tax sub-tabs' steps on a demo title's modality record: the INSS payment code
// exits and look-up, the Unibanco GPS look-ups and the FGTS check boxes.
#include <QDialog>
#include <algorithm>

#include "tests/payment_modality/RegrasModalidadeBanco.h"
#include "frame/dialogs/C_PesquisaGlobal.h"
#include "payment_modality/rules/ListasModalidade.h"
#include "payment_modality/windows/TributosModalidade.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ModalRunner.h"

namespace {

using widgets::ScriptedDialogs;

// The description expected for INSS code 2100, shared by the exit test and the look-up test so
// that both check the same parameter.
const QString kEmpresasCnpj = QStringLiteral("Empresas em Geral - CNPJ");

using Tributos = RegrasModalidadeBanco;

// One new record on title 31 serves the whole table. Each pass writes the code, key and
// description again before calling the exit, so no case depends on the one before it.
TEST_F(Tributos, InssPaymentCodeExitsFillOrClearTheParameter) {
  const QString semCodigo = QStringLiteral("Atenção! \rCódigo de Pagamento não localizado!");
  const QString retida =
      QStringLiteral("Contribuição retida sobre NF/Fatura da Prestadora de Serviço - CNPJ");
  struct Caso {
    const char* edit;
    QVariant codigo;
    QVariant id;  // ID_PARAMETRO_PAGAMENTO_INSS afterwards (the one before is 8)
    QString descricao;
    QString mensagem;
  };
  // Zero and null both count as no code typed: key 8 and "antes" stay and nothing is said. An
  // unknown code such as 9999 clears key and description, because a key left from an earlier code
  // would no longer match the code on the record.
  const Caso casos[] = {
      {"dbtCodigoPagamentoItau", 2100, 1, kEmpresasCnpj, {}},
      {"edtBanrisulTributoCodPagamento", 2631, 2, retida, {}},
      {"dbtCodigoPagamentoBradesco", 9999, QVariant(), QString(), semCodigo},
      {"Edt_CodigoPagamentoSicoob", 0, 8, QStringLiteral("antes"), {}},
      {"edtSofisaTributoCodPagamento", QVariant(), 8, QStringLiteral("antes"), {}},
      {"DBEdit11", 2631, 2, retida, {}},
      // HSBC tells nothing, and leaves no key of another code behind.
      {"DBEdit11", 9999, QVariant(), QString(), {}},
  };
  abre(31);
  for (const Caso& k : casos) {
    SCOPED_TRACE(std::string(k.edit) + " " + k.codigo.toString().toStdString());
    poe("CODIGO_PARAMETRO_PAG_INSS", k.codigo);
    // The starting key 8 and the text "antes" differ from the results a look-up gives here (1, 2
    // or null), so a field left alone can be told from one written again.
    poe("ID_PARAMETRO_PAGAMENTO_INSS", 8);
    poe("DESCRICAO_PARAMETRO_PAG_INSS", QStringLiteral("antes"));
    ScriptedDialogs dialogs;
    // The exit returns true in all these cases, the code not found included, so its result does
    // not tell whether a parameter was located.
    EXPECT_TRUE(modalidade::SaidaCodigoPagamentoInss(c, QString::fromLatin1(k.edit)));
    EXPECT_EQ(f("ID_PARAMETRO_PAGAMENTO_INSS").isNull(), k.id.isNull());
    // For the cleared cases QVariant().toInt() is 0, so this also expects a null field to read as
    // 0. The isNull check above is what separates null from a stored 0.
    EXPECT_EQ(f("ID_PARAMETRO_PAGAMENTO_INSS").asInteger(), k.id.toInt());
    EXPECT_EQ(f("DESCRICAO_PARAMETRO_PAG_INSS").asString(), k.descricao);
    // An ASSERT, because the lines below index the first message.
    ASSERT_EQ(dialogs.messages().size(), k.mensagem.isEmpty() ? 0 : 1);
    if (!k.mensagem.isEmpty()) {
      EXPECT_EQ(dialogs.messages()[0].text, k.mensagem);
      EXPECT_EQ(dialogs.messages()[0].icon, widgets::MsgIcon::Error);
    }
  }
}

TEST_F(Tributos, LookUpsWriteTheChosenCode) {
  abre(31);
  QStringList listados;
  // Builds the handler that plays the user in the search dialog. It runs after escolhe has
  // returned, so the column and the value are captured by copy; listados outlives both calls and
  // is taken by reference to bring the rows back.
  auto escolhe = [&](int coluna, const QVariant& valor) {
    return [&listados, coluna, valor](QDialog&) {
      data::Query* q = F_PesquisaGlobal->Query;
      listados.clear();
      for (q->first(); !q->eof(); q->next())
        listados << q->field(0).asString() + QLatin1Char('/') + q->field(coluna).asString();
      // The walk above ends at eof, so the wanted row has to be made current again before the
      // dialog is accepted. The key is the first column, whatever its name in that list.
      q->locate(q->field(0).fieldName(), valor);
      F_PesquisaGlobal->accept();
    };
  };
  // The INSS parameters: the chosen code, then its exit.
  ASSERT_TRUE(widgets::ModalRunner::withNextModal(
      [&] { modalidade::CliqueCodigoPagamentoInss(c, QStringLiteral("psqCodigoPagamentoItau")); },
      escolhe(1, 2100)));
  EXPECT_TRUE(listados.contains(QStringLiteral("2100/") + kEmpresasCnpj));
  EXPECT_EQ(f("CODIGO_PARAMETRO_PAG_INSS").asInteger(), 2100);
  // The same key that the exit test expects for 2100: choosing in the list ends in the same state
  // as typing the code.
  EXPECT_EQ(f("ID_PARAMETRO_PAGAMENTO_INSS").asInteger(), 1);
  EXPECT_EQ(tela.foco, QStringLiteral("dbtCodigoPagamentoItau"));

  // The GPS codes: all of them, by document type; one button takes the code, the other
  // the document type.
  ASSERT_TRUE(widgets::ModalRunner::withNextModal([&] { modalidade::psqCodPagGPSUnbClick(c); },
                                                  escolhe(2, 2100)));
  // Must hold before first() and last() are read, since neither may be called on an empty list.
  ASSERT_EQ(listados.size(), 76);
  EXPECT_EQ(listados.first(), QStringLiteral("1201/1"));
  EXPECT_EQ(listados.last(), QStringLiteral("4308/9"));
  EXPECT_TRUE(
      std::is_sorted(listados.begin(), listados.end(), [](const QString& a, const QString& b) {
        // Compares just the part after the slash, the document type, as text. Codes that share a
        // type may therefore come in any order.
        return a.section(QLatin1Char('/'), 1) < b.section(QLatin1Char('/'), 1);
      }));
  EXPECT_EQ(f("CODIGO_RECEITA_TRIBUTO").asString(), QStringLiteral("2100"));
  ASSERT_TRUE(widgets::ModalRunner::withNextModal([&] { modalidade::psqTipoDocUnbClick(c); },
                                                  escolhe(2, 2100)));
  // The row chosen is again 2100, but this button stores its document type, 3, instead of the
  // code.
  EXPECT_EQ(f("TIPO_DOCUMENTO").asString(), QStringLiteral("3"));
  EXPECT_EQ(tela.foco, QStringLiteral("dbeTipoDocUnb"));
  // Every code of the list has its description; the ones quoted by the bank's layout
  // read as they are quoted.
  for (const auto& g : titulos::CodigosGps)
    EXPECT_FALSE(modalidade::DescricaoCodigoGps(g.codigo).isEmpty()) << g.codigo;
  EXPECT_EQ(modalidade::DescricaoCodigoGps(2208), QStringLiteral("Empresas em Geral CEI"));
  EXPECT_EQ(modalidade::DescricaoCodigoGps(6106),
            QStringLiteral("Pagamento de Dívida Ativa Parcelamento - Referência (Preenchimento "
                           "exclusivo pelo INSS)"));
}

// Runs without a database: the handler needs just a dataset in some state and the callback, so a
// memory table stands for the record.
TEST(TributosFgts, CheckBoxChangeSetsTheContributorKindOnlyForANewRecord) {
  struct Caso {
    const char* nome;
    data::DataSetState estado;
    int fgts;
    int contribuinte;  // afterwards (1 before)
    int aplica;        // AplicaModalidadeBanco runs
  };
  // The kind starts at 1 and becomes 2 only for a checked box on a record being inserted. The
  // callback has a wider condition: it also runs while a stored record is edited, but not while
  // browsing.
  const Caso casos[] = {
      {"new record, checked", data::DataSetState::Insert, 1, 2, 1},
      {"new record, unchecked", data::DataSetState::Insert, 0, 1, 1},
      {"stored record", data::DataSetState::Edit, 1, 1, 1},
      {"browsing", data::DataSetState::Browse, 1, 1, 0},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    data::MemDataSet r;
    r.setFieldDefs({{QStringLiteral("PAGAMENTO_FGTS"), data::FieldType::Float},
                    {QStringLiteral("TIPO_CONTRIBUINTE"), data::FieldType::Float}});
    r.open();
    r.appendRow({k.fgts, 1});
    r.first();
    // The insert case leaves the stored row and fills a new one, which needs both values set by
    // hand. Browse needs no step, as it is the state after first().
    if (k.estado == data::DataSetState::Insert) {
      r.append();
      r.fieldByName(QStringLiteral("PAGAMENTO_FGTS")).setValue(k.fgts);
      r.fieldByName(QStringLiteral("TIPO_CONTRIBUINTE")).setValue(1);
    } else if (k.estado == data::DataSetState::Edit) {
      r.edit();
    }
    int aplica = 0;
    modalidade::ContextoModalidade c;
    c.registro = &r;
    c.AplicaModalidadeBanco = [&] { ++aplica; };
    modalidade::cxDBCheckBox1PropertiesChange(c);
    EXPECT_EQ(r.fieldByName(QStringLiteral("TIPO_CONTRIBUINTE")).asInteger(), k.contribuinte);
    EXPECT_EQ(aplica, k.aplica);
  }
}

}  // namespace
