// What the emission-mode and EPEC tests share: the module loaded on a fresh database,
// a fake manager with the client pointed at it, and the recording manager window.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/FakeManager.h"
#include "tests/support/JanelaEdocTeste.h"
#include "tests/support/ModuloCarregado.h"
#include "tests/support/TestDatabase.h"
#include "platform/data/Session.h"
#include "edocs/manager/ManagerEdoc.h"
#include "frame/U_Datamodule_Library.h"

namespace teste {

inline edocs::ConexaoManager conexaoTeste(int porta) {
  edocs::ParametrosManager p;
  p.host = QStringLiteral("127.0.0.1");
  p.porta = porta;
  p.grupo = QStringLiteral("G");
  p.usuario = QStringLiteral("u");
  p.senha = QStringLiteral("s");
  p.delimitador = QStringLiteral("|");
  p.cnpj = QStringLiteral("12345678000190");
  return edocs::ConexaoManager::aPartirDe(p);
}

// A port nothing listens on (a fake manager that was started and stopped).
inline int portaFechada() {
  fake::FakeManager f;
  return f.porta();
}

class AmbienteModo : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<testing_support::TestDatabase>();
    CarregaModulo(db->conn(), erros);
    manager =
        std::make_unique<edocs::ManagerEdoc>(conexaoTeste(fake.porta()), net::Timeouts{2000, 5000});
    janela = std::make_unique<JanelaEdocTeste>(*DataModule_Library->Database1, *manager);
  }
  void TearDown() override {
    janela.reset();
    if (db) DescarregaModulo();
    db.reset();
  }
  // The requests the fake received, as "METHOD target".
  QStringList pedidos() const {
    QStringList r;
    for (const auto& p : fake.requisicoes()) r << QString::fromStdString(p.metodo + " " + p.alvo);
    return r;
  }
  void responder(const std::string& metodo, const std::string& prefixo, const std::string& corpo,
                 int status = 200) {
    fake::Resposta r;
    r.status = status;
    r.corpo = corpo;
    fake.quando(metodo, prefixo, r);
  }

  fake::FakeManager fake;
  std::unique_ptr<testing_support::TestDatabase> db;
  QStringList erros;
  std::unique_ptr<edocs::ManagerEdoc> manager;
  std::unique_ptr<JanelaEdocTeste> janela;
};

}  // namespace teste
