#pragma once

// What the integration tests share: a fresh database with the demo data on a session of
// its own, the fake provider on loopback, a registry API pointing at it, and a log that
// records the progress lines.

#include <gtest/gtest.h>

#include <memory>

#include "integrations/rules/monitoramento/ClienteMonitoramento.h"
#include "platform/data/Session.h"
#include "tests/support/FakeParceiro.h"
#include "tests/support/TestDatabase.h"

namespace cenario {

struct Linha {
  QString texto;
  integracoes::CorLog cor;
};

struct Saida : integracoes::SaidaMonitoramento {
  QList<Linha> linhas;
  void exibirLog(const QString& t, integracoes::CorLog c) override { linhas.append({t, c}); }
  QStringList vermelhas() const {
    QStringList r;
    for (const Linha& l : linhas)
      if (l.cor == integracoes::CorLog::Vermelho) r << l.texto;
    return r;
  }
  QString tudo() const {
    QStringList r;
    for (const Linha& l : linhas) r << l.texto;
    return r.join(u'\n');
  }
};

class Integracao : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<testing_support::TestDatabase>();
    sessao.adopt(db->conn());
  }
  // API 50 at the fake with the resources given (name, path), user and password set.
  void registraApi(const QStringList& recursos, const QString& usuario = QStringLiteral("usr"),
                   const QString& senha = QStringLiteral("segredo-uuid-123")) {
    db->exec(
        QStringLiteral("INSERT INTO zorva_mat.integracao_api (id_integracao_api, nome, url,"
                       " usuario, senha, dominio) VALUES (50, 'PROVEDOR', '%1', %2, '%3', 'OPER')")
            .arg(QString::fromStdString(fake.endereco("")),
                 usuario.isNull() ? QStringLiteral("NULL") : u'\'' + usuario + u'\'', senha));
    int id = 500;
    for (const QString& r : recursos) {
      const QStringList p = r.split(u'=');
      db->exec(QStringLiteral("INSERT INTO zorva_mat.integracao_recurso (id_integracao_recurso,"
                              " id_integracao_api, nome_recurso, stored_procedure)"
                              " VALUES (%1, 50, '%2', '%3')")
                   .arg(id++)
                   .arg(p.value(0), p.value(1)));
    }
  }
  int linhasLog(const QString& condicao = QStringLiteral("true")) {
    return db
        ->scalar(QStringLiteral("SELECT count(*) FROM zorva_mat.integracao_log WHERE ") + condicao)
        .toInt();
  }

  std::unique_ptr<testing_support::TestDatabase> db;
  data::Session sessao;
  fake::FakeManager fake;
  Saida saida;
};

}  // namespace cenario
