// A payment-modality record of a demo title opened as the editor opens it (the title
// editor's records query, cached, with its update object), on the module loaded for a
// user, with the controls in memory and the context the editor's rules run on. The
// editor's save is the base's: the record posted and stored in one unit of work whose
// commit hook runs the context's step of the save.
#pragma once

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <QCoreApplication>
#include <memory>

#include "tests/support/ModuloCarregado.h"
#include "tests/support/TestDatabase.h"
#include "platform/data/MemDataSet.h"
#include "platform/data/Query.h"
#include "frame/bases/EditorProtocol.h"
#include "frame/U_Datamodule_Library.h"
#include "payables/windows/ModalidadeTitulo.h"
#include "payment_modality/rules/TelaModalidade.h"

class RegrasModalidadeBanco : public ::testing::Test {
 public:
  void SetUp() override { entra(QStringLiteral("joao")); }
  void entra(const QString& usuario) {
    REQUIRE_DATABASE();
    db = std::make_unique<testing_support::TestDatabase>();
    conexao = db->connect(usuario);
    PQclear(PQexec(conexao, "SET ROLE zorva_user"));
    CarregaModulo(conexao, erros);
    sessao = DataModule_Library->Database1;
  }
  void TearDown() override {
    QCoreApplication::processEvents();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
    registro.reset();
    if (!db) return;
    DescarregaModulo();
    PQfinish(conexao);
  }

  // Opens the records of `titulo` and edits record `id`; with id 0 a new record is
  // inserted (paying bank 237, modality "01", value 10).
  void abre(int titulo, int id = 0) {
    atualizacao = std::make_unique<data::UpdateSql>();
    modalidade::configuraAtualizacao(*atualizacao);
    registro = std::make_unique<data::Query>(*sessao);
    registro->setSql(modalidade::sqlTituloModalidade());
    registro->setCachedUpdates(true);
    registro->setUpdateObject(atualizacao.get());
    registro->paramByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setValue(titulo);
    registro->open();
    if (id) {
      ASSERT_TRUE(registro->locate(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE"), id)) << id;
      registro->edit();
    } else {
      registro->append();
      poe("ID_TITULO_PAGAR_MODALIDADE",
          db->scalar(QStringLiteral("SELECT nextval('zorva_fin.sq_titulo_pagar_modalidade')"))
              .toLongLong());
      poe("SEQUENCIAL_TITULO_PAGAR", titulo);
      poe("CODIGO_BANCO_MODALIDADE", 237);
      poe("MODALIDADE_PAGAMENTO", QStringLiteral("01"));
      poe("VALOR", 10);
    }
    tituloLinha = std::make_unique<data::MemDataSet>();
    tituloLinha->setFieldDefs({{QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), data::FieldType::Float},
                               {QStringLiteral("CODIGO_FORNECEDOR"), data::FieldType::Float},
                               {QStringLiteral("CODIGO_FAVORECIDO"), data::FieldType::Float}});
    tituloLinha->open();
    const QString fornecedor =
        db->scalar(QStringLiteral("SELECT codigo_fornecedor FROM zorva_fin.titulo_pagar WHERE "
                                  "sequencial_titulo_pagar = %1")
                       .arg(titulo));
    tituloLinha->appendRow(
        {titulo, fornecedor.isEmpty() ? QVariant() : QVariant(fornecedor.toDouble()), 0});
    tituloLinha->first();

    mostraTab = aplica = 0;
    saidas.clear();
    c = modalidade::ContextoModalidade{};
    c.tela = &tela;
    c.registro = registro.get();
    c.titulo = tituloLinha.get();
    c.sessao = sessao;
    c.MostraTabBanco = [this] { ++mostraTab; };
    c.AplicaModalidadeBanco = [this] { ++aplica; };
    c.saida = [this](const QString& controle) { saidas << controle; };
    c.TipoCodBarPadrao = [this](double banco) {
      return db
          ->scalar(QStringLiteral("SELECT id_tipo_codbar FROM zorva_fin.tipo_codbar WHERE "
                                  "codigo_banco = %1 AND codigo_barra_padrao = 1")
                       .arg(banco))
          .toDouble();
    };
    c.Grava = [this] {
      frame::editor::save(*registro, [this](bool exclusao) {
        if (!exclusao) c.run(c.passoDaGravacao);
        if (falhaAposPasso)
          throw data::DatabaseError(QStringLiteral("XX000"), QStringLiteral("falha"));
      });
    };
  }

  void poe(const char* nome, const QVariant& v) {
    registro->fieldByName(QString::fromLatin1(nome)).setValue(v);
  }
  data::Field& f(const char* nome) { return registro->fieldByName(QString::fromLatin1(nome)); }
  QString valor(const QString& sql) { return db->scalar(sql); }

  std::unique_ptr<testing_support::TestDatabase> db;
  PGconn* conexao = nullptr;
  QStringList erros;
  data::Session* sessao = nullptr;
  std::unique_ptr<data::UpdateSql> atualizacao;
  std::unique_ptr<data::Query> registro;
  std::unique_ptr<data::MemDataSet> tituloLinha;
  modalidade::TelaMemoria tela;
  modalidade::ContextoModalidade c;
  int mostraTab = 0, aplica = 0;
  QStringList saidas;
  bool falhaAposPasso = false;
};
