#pragma once

// A document manager window over a fresh database and a fake manager, for the NF-e
// runs' tests: the demo NF-e the company issues itself, read as the window's selection.

#include <QStringList>
#include <string>
#include <vector>

#include "tests/support/FakeManager.h"
#include "tests/support/JanelaEdocTeste.h"
#include "tests/support/TestDatabase.h"
#include "platform/data/Session.h"
#include "edocs/manager/ManagerEdoc.h"

namespace teste {

inline edocs::ManagerEdoc clienteFake(int porta) {
  edocs::ParametrosManager p;
  p.host = QStringLiteral("127.0.0.1");
  p.porta = porta;
  p.grupo = QStringLiteral("G");
  p.usuario = QStringLiteral("u");
  p.senha = QStringLiteral("s");
  p.delimitador = QStringLiteral("|");
  p.cnpj = QStringLiteral("12345678000190");
  return edocs::ManagerEdoc(edocs::ConexaoManager::aPartirDe(p), {2000, 5000});
}

struct CenarioEdoc {
  testing_support::TestDatabase db;
  data::Session sessao;
  fake::FakeManager fake;
  edocs::ManagerEdoc manager;
  JanelaEdocTeste janela;

  CenarioEdoc() : manager(clienteFake(fake.porta())), janela(sessao, manager) {
    sessao.adopt(db.conn());
  }
  ~CenarioEdoc() { sessao.drop(); }

  // The company's own NF-e that meet `condicao` (a constant of the test), by id.
  QList<edocs::NFeSelecionada> notas(const QString& condicao, int limite) {
    const data::Result r = sessao.exec(
        QStringLiteral("SELECT id_nota_fiscal, serie, numero_documento, situacao, chave_acesso,"
                       " tipo_documento, forma_emissao, codigo_empresa FROM zorva_nfe.nota_fiscal"
                       " WHERE emitente = 0 AND ") +
        condicao + QStringLiteral(" ORDER BY id_nota_fiscal LIMIT ") + QString::number(limite));
    QList<edocs::NFeSelecionada> l;
    for (int i = 0; i < r.rowCount(); ++i) {
      edocs::NFeSelecionada n;
      n.id_nota_fiscal = r.text(i, 0).toDouble();
      n.serie = r.text(i, 1);
      n.numero_documento = r.text(i, 2).toLongLong();
      n.situacao = r.text(i, 3);
      n.chave_acesso = r.text(i, 4);
      n.tipo_documento = r.text(i, 5).toInt();
      n.forma_emissao = r.text(i, 6).toInt();
      n.codigo_empresa = r.text(i, 7).toInt();
      l << n;
    }
    return l;
  }

  // One column of one NF-e as text ("" for NULL).
  QString coluna(double id, const char* expressao) {
    return db.scalar(QStringLiteral("SELECT ") + QString::fromUtf8(expressao) +
                     QStringLiteral(" FROM zorva_nfe.nota_fiscal WHERE id_nota_fiscal = ") +
                     QString::number(id, 'f', 0));
  }

  // "METHOD path" of each request the manager received (the query string kept).
  std::vector<std::string> pedidos() const {
    std::vector<std::string> p;
    for (const fake::Requisicao& r : fake.requisicoes()) p.push_back(r.metodo + " " + r.alvo);
    return p;
  }
  int contar(const std::string& inicio) const {
    int n = 0;
    for (const std::string& p : pedidos()) n += p.rfind(inicio, 0) == 0;
    return n;
  }
  // The bodies of the sends, decoded, as their lines.
  std::vector<QStringList> lotesEnviados() const {
    std::vector<QStringList> l;
    for (const fake::Requisicao& r : fake.requisicoes())
      if (r.metodo == "POST" && r.alvo == "/ManagerAPIWeb/nfe/envia")
        l.push_back(QString::fromStdString(fake::respostas::decodificar(r.corpo.substr(8)))
                        .split(QStringLiteral("\r\n")));
    return l;
  }
};

}  // namespace teste
