#pragma once

// The NFS-e runs over a fresh database and a fake manager, on an Execucao whose progress
// log is a recorder; the page a run calls into records the key dialogs, the ticks and the
// buttons. The selection is the demo's service invoices the test ticks (96001 and 96002
// in typing, 96003 authorised, company 1 in Goiânia), read as the page reads them.

#include <QPair>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

#include "edocs/manager/ManagerEdoc.h"
#include "edocs/rules/ExecucaoEdoc.h"
#include "edocs_other/nfse/OperacoesNFSe.h"
#include "platform/data/Session.h"
#include "tests/support/FakeManager.h"
#include "tests/support/JanelaEdocTeste.h"
#include "tests/support/TestDatabase.h"

namespace teste {

class JanelaNFSeTeste : public nfse::JanelaNFSe {
 public:
  QStringList chaves;  // RPS numbers the key dialog was opened on
  QList<QList<edocs::NFeSelecionada>> marcacoes;
  QList<QPair<bool, bool>> habilitacoes;

  void dialogoChaveNFSe(const QString& n) override { chaves << n; }
  void marcarSelecionadosNFe(const QList<edocs::NFeSelecionada>& p) override { marcacoes << p; }
  void habilitaBotoes(bool h, bool r) override { habilitacoes << qMakePair(h, r); }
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
  JanelaEdocTeste edoc;  // the progress log and the messages of the page's outputs
  JanelaNFSeTeste janela;
  nfse::ParametrosNFSe parametros{QStringLiteral("Goiânia"), QStringLiteral("12345678000190"),
                                  true};
  QList<double> marcadas;
  int imprimePdf = 0;  // the selection's imprime_documento_pdf

  CenarioNFSe() : manager(clienteNFSe(fake.porta())), edoc(sessao, manager) {
    sessao.adopt(db.conn());
  }
  ~CenarioNFSe() { sessao.drop(); }

  edocs::Execucao execucao() { return edocs::execucaoDe(edoc); }

  // The runs on the ticked invoices.
  nfse::EnvioNFSe envia(const QList<double>& ids) {
    return nfse::gerenciaEnvioNFSe(execucao(), janela, parametros, ler(ids));
  }
  bool resolve(const QList<double>& ids) {
    return nfse::gerenciaResolveNFSe(execucao(), janela, parametros.cnpj, ler(ids));
  }

  // The invoices as the page's selection query reads them.
  QList<edocs::NFeSelecionada> ler(const QList<double>& ids) {
    QList<edocs::NFeSelecionada> l;
    for (double id : ids) {
      const data::Result r = sessao.exec(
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
  // The page's selection for its outputs: the ticked invoices, read when asked.
  std::function<QList<edocs::NFeSelecionada>()> selecionar() {
    return [this] { return ler(marcadas); };
  }
  static QList<double> ids(const QList<edocs::NFeSelecionada>& l) {
    QList<double> r;
    for (const auto& n : l) r << n.id_nota_fiscal;
    return r;
  }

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
