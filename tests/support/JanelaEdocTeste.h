/*
 * One object plays the window and every service the window hands out, so an operation that reaches
 * its log, its dialogs or its outside steps through the window always comes back to this same
 * instance. Inputs are plain fields that a test fills before it starts the operation, and the
 * overrides read them at the moment they are called, so a callback can change them halfway.
 * Outputs pile up in lists in call order, and nothing empties them between operations except the
 * log lines, which `limparLog` drops.
 */
#pragma once

// A document manager window for the operations' tests: the log, the messages and the
// outside steps are recorded; the questions are answered from a list (Yes when it runs
// out); the selection is whatever the test puts in `selecao` (or what `aoSelecionar`
// returns), and the mode controls read the fields below.

#include <QStringList>
#include <functional>

#include "edocs/rules/ContextoEdoc.h"

namespace teste {

struct LinhaRegistrada {
  QString texto;
  edocs::CorLog cor;
};

// The session and the manager are held by reference and handed out as they are, so both must
// outlive the window.
class JanelaEdocTeste : public edocs::JanelaEdoc,
                        public edocs::LogProgresso,
                        public edocs::DialogosEdoc,
                        public edocs::PassosReceber,
                        public edocs::PassosCartao,
                        public edocs::PassosParceiros {
 public:
  JanelaEdocTeste(data::Session& s, edocs::ManagerEdoc& m) : sessao_(s), manager_(m) {}

  // ---- what the test sets ---------------------------------------------------------
  QList<edocs::NFeSelecionada> selecao;
  // When set, it wins over `selecao` and is run again on each request, which lets a selection
  // change between two steps of one operation.
  std::function<QList<edocs::NFeSelecionada>()> aoSelecionar;
  // Used up from the front: with {false} and two questions, the first gets No and the second falls
  // back to Yes.
  QList<bool> respostas;  // answers to the questions, in order
  int formaEmissao = 1;
  QString descricaoFormaEmissao = QStringLiteral("Normal");
  QString motivoContingencia;
  bool semControle_ = false;
  QString ambiente = QStringLiteral("Homologação");
  bool romaneio = false, ordemCompra = false, monitoramento = false, safeTrace = false;
  edocs::PaginaDocumento pagina = edocs::PaginaDocumento::NFe;
  std::function<void()> aoConsultarStatus;

  // ---- what the test reads ----------------------------------------------------------
  QList<LinhaRegistrada> linhas;  // the log since the last clear
  // Counted apart because a clear empties `linhas`: without it, a log cleared and written again
  // would look like one never cleared.
  int limpezas = 0;
  QStringList avisos, erros, informacoes, perguntas;
  QStringList passos;  // outside steps called, by name
  // One entry for each call, so a call with an empty list still shows as an empty entry.
  QList<QList<edocs::NFeSelecionada>> marcacoes;
  // The two flags of each `habilitaBotoes` call, in the order of its parameters; the last pair is
  // the state the operation left.
  QList<QPair<bool, bool>> habilitacoes;
  int consultasStatus = 0;

  // Joins the texts with a line break between them and none at the end, leaving the colours out:
  // lines "A" and "B" give "A\nB", and an empty log gives an empty string.
  QString textoLog() const {
    QStringList t;
    for (const auto& l : linhas) t << l.texto;
    return t.join(QLatin1Char('\n'));
  }

  // ---- JanelaEdoc -------------------------------------------------------------------
  data::Session& sessao() override { return sessao_; }
  edocs::ManagerEdoc& manager() override { return manager_; }
  edocs::LogProgresso& log() override { return *this; }
  edocs::DialogosEdoc& dialogos() override { return *this; }
  edocs::PassosReceber& passosReceber() override { return *this; }
  edocs::PassosCartao& passosCartao() override { return *this; }
  edocs::PassosParceiros& passosParceiros() override { return *this; }
  QList<edocs::NFeSelecionada> selecionarNFe() override {
    return aoSelecionar ? aoSelecionar() : selecao;
  }
  void marcarSelecionadosNFe(const QList<edocs::NFeSelecionada>& p) override { marcacoes << p; }
  void habilitaBotoes(bool h, bool r) override { habilitacoes << qMakePair(h, r); }
  int formaEmissaoSelecionadaNFe() override { return formaEmissao; }
  QString descricaoFormaEmissaoSelecionadaNFe() override { return descricaoFormaEmissao; }
  QString motivoContingenciaSelecionado() override { return motivoContingencia; }
  void consultarStatusServico() override {
    // Counted before the callback runs, so the callback already sees its own call in the total.
    ++consultasStatus;
    if (aoConsultarStatus) aoConsultarStatus();
  }
  bool semControle() override { return semControle_; }
  QString textoAmbiente() override { return ambiente; }
  edocs::PaginaDocumento paginaAtiva() override { return pagina; }
  bool abaRomaneioVisivel() override { return romaneio; }
  bool abaOrdemCompraVisivel() override { return ordemCompra; }
  bool utilizaSistemaMonitoramento() override { return monitoramento; }
  bool utilizaIntegracaoSafeTrace() override { return safeTrace; }

  // ---- LogProgresso -----------------------------------------------------------------
  void exibirLog(const QString& texto, edocs::CorLog cor) override {
    linhas << LinhaRegistrada{texto, cor};
  }
  void limparLog() override {
    // Only the lines go; messages, questions and steps stay recorded across a clear.
    linhas.clear();
    ++limpezas;
  }

  // ---- DialogosEdoc -----------------------------------------------------------------
  void aviso(const QString& t) override { avisos << t; }
  void erro(const QString& t) override { erros << t; }
  void informacao(const QString& t) override { informacoes << t; }
  bool pergunta(const QString& t, const QString&) override {
    // The question is kept before the answer is chosen, so it shows up even when the answer comes
    // from the default. The second argument is not recorded.
    perguntas << t;
    return respostas.isEmpty() ? true : respostas.takeFirst();
  }

  // ---- outside steps ----------------------------------------------------------------
  void gerenciarEnvioBoletos(const QList<edocs::NFeSelecionada>&) override {
    // Only the name is kept; the invoices passed in are not, so a test can check that the step ran
    // and when, but not on what.
    passos << QStringLiteral("gerenciarEnvioBoletos");
  }
  void validarPreAutorizacoesSupplierPay() override {
    passos << QStringLiteral("validarPreAutorizacoesSupplierPay");
  }
  void consultarPagamentosCartao() override {
    passos << QStringLiteral("consultarPagamentosCartao");
  }
  void enviarFaturamentoSupplierPay() override {
    passos << QStringLiteral("enviarFaturamentoSupplierPay");
  }
  void solicitarBoletosSupplierPay() override {
    passos << QStringLiteral("solicitarBoletosSupplierPay");
  }
  void capturarTransacoesCartao() override { passos << QStringLiteral("capturarTransacoesCartao"); }
  // The amount is dropped, as only the name of the step is recorded.
  void cancelarSupplierPay(double) override { passos << QStringLiteral("cancelarSupplierPay"); }
  void enviarViagemMonitoramento() override {
    passos << QStringLiteral("enviarViagemMonitoramento");
  }
  void cancelarViagemMonitoramento() override {
    passos << QStringLiteral("cancelarViagemMonitoramento");
  }
  void enviarRastreabilidadeSafeTrace() override {
    passos << QStringLiteral("enviarRastreabilidadeSafeTrace");
  }
  void iniciarIntegracaoMonitoramentoViagem() override {
    passos << QStringLiteral("iniciarIntegracaoMonitoramentoViagem");
  }

 private:
  data::Session& sessao_;
  edocs::ManagerEdoc& manager_;
};

}  // namespace teste
