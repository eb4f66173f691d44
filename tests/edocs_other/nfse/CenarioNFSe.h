#pragma once

// The NFS-e runs over a fresh database and a fake manager: the window is a recorder (the
// log, the messages, the key dialog, the status display), the selection the demo's service
// invoices the test ticks (96001 and 96002 in typing, 96003 authorised, company 1 in
// Goiânia).

#include <QStringList>
#include <string>
#include <vector>

#include "edocs/manager/ManagerEdoc.h"
#include "edocs_other/nfse/OperacoesNFSe.h"
#include "platform/data/Session.h"
#include "tests/support/FakeManager.h"
#include "tests/support/JanelaEdocTeste.h"
#include "tests/support/TestDatabase.h"

namespace teste {

class JanelaNFSeTeste : public nfse::JanelaNFSe {
 public:
  JanelaNFSeTeste(JanelaEdocTeste& j, data::Session& s) : j_(j), s_(s) {}

  QList<double> marcadas;
  QString cidade = QStringLiteral("Goiânia");
  QString cnpj = QStringLiteral("12345678000190");
  bool impressoraPadrao = true;
  int imprimePdf = 0;  // the selection's imprime_documento_pdf
  QStringList chaves;  // RPS numbers the key dialog was opened on
  bool status = true;
  int statusMostrados = 0;

  edocs::JanelaEdoc& edoc() override { return j_; }
  QList<edocs::NFeSelecionada> selecionarNFSe() override { return ler(marcadas); }
  QString cidadeEmpresa() override { return cidade; }
  QString cnpjEmpresa() override { return cnpj; }
  bool impressoraPadraoEscolhida() override { return impressoraPadrao; }
  void dialogoChaveNFSe(const QString& n) override { chaves << n; }
  bool statusHabilitado() override { return status; }
  void setStatusHabilitado(bool h) override { status = h; }
  void mostrarStatusNFSe() override { ++statusMostrados; }

  QList<edocs::NFeSelecionada> ler(const QList<double>& ids) {
    QList<edocs::NFeSelecionada> l;
    for (double id : ids) {
      const data::Result r = s_.exec(
          QStringLiteral("SELECT id_nota_fiscal, serie, numero_documento, situacao, nome_dest,"
                         " zorva_nfe.entidade_destinatario(id_nota_fiscal), codigo_empresa"
                         " FROM zorva_nfe.nota_fiscal WHERE id_nota_fiscal = $1"),
          {{id, data::FieldType::Float}});
      if (r.rowCount() == 0) continue;
      edocs::NFeSelecionada n;
      n.id_nota_fiscal = id;
      n.serie = r.text(0, 1);
      n.numero_documento = r.isNull(0, 2) ? QVariant() : QVariant(r.text(0, 2).toLongLong());
      n.situacao = r.text(0, 3);
      n.nome_dest = r.text(0, 4);
      n.id_entidade_dest = r.isNull(0, 5) ? QVariant() : QVariant(r.text(0, 5).toDouble());
      n.codigo_empresa = r.text(0, 6).toInt();
      n.tipo_documento = 1;
      n.imprime_documento_pdf = imprimePdf;
      l << n;
    }
    return l;
  }

 private:
  JanelaEdocTeste& j_;
  data::Session& s_;
};

// The fake manager's client with short time-outs (1 s to connect and for the request).
inline edocs::ManagerEdoc clienteNFSe(int porta) {
  edocs::ParametrosManager p;
  p.host = QStringLiteral("127.0.0.1");
  p.porta = porta;
  p.grupo = QStringLiteral("G");
  p.usuario = QStringLiteral("u");
  p.senha = QStringLiteral("s");
  p.delimitador = QStringLiteral("|");
  p.cnpj = QStringLiteral("12345678000190");
  return edocs::ManagerEdoc(edocs::ConexaoManager::aPartirDe(p), {1000, 1000});
}

struct CenarioNFSe {
  testing_support::TestDatabase db;
  data::Session sessao;
  fake::FakeManager fake;
  edocs::ManagerEdoc manager;
  JanelaEdocTeste edoc;
  JanelaNFSeTeste janela;

  CenarioNFSe() : manager(clienteNFSe(fake.porta())), edoc(sessao, manager), janela(edoc, sessao) {
    sessao.adopt(db.conn());
  }
  ~CenarioNFSe() { sessao.drop(); }

  QString coluna(double id, const char* expressao) {
    const data::Result r =
        sessao.exec(QStringLiteral("SELECT CAST(") + QString::fromUtf8(expressao) +
                    QStringLiteral(" AS text) FROM zorva_nfe.nota_fiscal"
                                   " WHERE id_nota_fiscal = ") +
                    QString::number(id, 'f', 0));
    return r.rowCount() ? r.text(0, 0) : QString();
  }
  QStringList vermelhas() const {
    QStringList l;
    for (const auto& x : edoc.linhas)
      if (x.cor == edocs::CorLog::Vermelho) l << x.texto;
    return l;
  }
  // The requests to a path of the NFS-e service ("envia", "resolve", …), in order.
  std::vector<fake::Requisicao> pedidos(const std::string& operacao) const {
    std::vector<fake::Requisicao> l;
    for (const auto& r : fake.requisicoes())
      if (r.alvo.rfind("/ManagerAPIWeb/nfse/" + operacao, 0) == 0) l.push_back(r);
    return l;
  }
};

}  // namespace teste
