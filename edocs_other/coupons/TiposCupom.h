#pragma once

// The types the coupon operations share: how a coupon travels (NFC-e, NF-e, CF-e SAT),
// who drives the operations, the manager's service status, the emission form a point of
// sale chose, the coupon on its way to the manager, and the log the operations write to.

#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include "edocs/manager/RetornoManager.h"

namespace cupons {

// Which database path a point-of-sale caller uses. Both run on the connection the caller
// hands the service; the kind only decides which parameter table opens the session.
enum class TTipoConexao { tcBDE = 0, tcDBE = 1 };

// Who drives the operations: decides how the operation log is stored.
enum class TOrigemEnvio_Log { oePDV = 0, oeGerenciadoreDOC = 1, oeThreadEnvio = 2 };

// What a coupon is sent as.
enum class TTipoEnvioNFCe { teNFCE = 0, TeNFE = 1, TeCFE = 2 };

// The manager's service status. Modo: 0 normal, 1 FS-DA, 2 DPEC, 3 SCAN, 4 SVC-AN or
// EPEC, 5 SVC-RS; -1 while no mode word was recognised.
struct TStatusNFCe {
  QString Ambiente;
  QString SitScan;
  QString SitSefaz;
  int Modo = -1;
};

// The emission form chosen at the point of sale: 1 normal, any other a contingency form
// (9 the offline contingency).
struct TFormaEmissao {
  int codigo = 1;
  QString descricao;
  QString MotivoContingencia;
};

// A coupon on its way to the manager.
struct TNFCe {
  double id_NFCe = 0;
  QStringList NFCe;  // the TX2 lines
  QString chave_acesso;
  QString situacao;
  QString descricao_situacao;
  TTipoEnvioNFCe TipoEnvio = TTipoEnvioNFCe::teNFCE;
};

using edocs::CorLog;
using edocs::TRetornoManager;

// Where the operations write their progress: the manager window's progress log, a
// point of sale's tape, a test. Lines arrive with the colour set for them (bold for red
// and green). conteudo() is the whole log in its stored form, for the coupon's row.
class SaidaLogCupom {
 public:
  virtual ~SaidaLogCupom() = default;
  virtual void escrever(const QString& linha, CorLog cor) = 0;
  virtual QString conteudo() const = 0;
};

// A log kept in memory; its stored form is HTML, one paragraph per line. Safe to write
// from several threads.
class LogCupomMemoria : public SaidaLogCupom {
 public:
  struct Linha {
    QString texto;
    CorLog cor;
  };
  void escrever(const QString& linha, CorLog cor) override;
  QString conteudo() const override;
  QList<Linha> linhas() const;
  QString texto() const;  // the lines joined by "\n"
  bool contem(const QString& trecho) const;
  void limpar();

 private:
  mutable QMutex mutex_;
  QList<Linha> linhas_;
};

// The stored form of one log line (an HTML paragraph, coloured and bold unless black).
QString htmlLinhaLog(const QString& texto, CorLog cor);

// What the operations ask of the person at the terminal and of the desktop: messages,
// a yes/no question, opening and printing a file. The default answers no and shows
// nothing; opening and printing hand the file to xdg-open and lp.
class InteracaoCupom {
 public:
  virtual ~InteracaoCupom() = default;
  virtual void aviso(const QString& texto) {}
  virtual void erro(const QString& texto) {}
  virtual void informacao(const QString& texto) {}
  virtual bool pergunta(const QString& texto) { return false; }
  // False when the file could not be handed over.
  virtual bool abrirArquivo(const QString& caminho);
  virtual bool imprimirArquivo(const QString& caminho, const QString& impressora);
};

}  // namespace cupons
