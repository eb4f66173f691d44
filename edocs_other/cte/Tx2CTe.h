#pragma once

// The TX2 text of a CT-e, as the emission manager takes it: its header block and groups
// built from the CT-e's statements, the checks of a few values before the CT-e goes into
// a batch, the technical responsible's hash, the batch header of layout "4.00", and the
// text stored on the CT-e row.

#include <QString>
#include <QStringList>
#include <memory>

namespace data {
class Session;
}
namespace edocs {
class LogProgresso;
}

namespace cte {

// One CT-e carried through a send.
struct TCTe {
  int id_cte = 0;
  QStringList CTe;  // its TX2 lines
  QString chave_acesso;
  QString descricaoFormaEmissao;
  QString situacao;
  QString descricao_situacao;
};

// What the text takes besides the CT-e.
struct ContextoTx2CTe {
  // The technical responsible's CSRT (the setting ZORVA_EDOC_CSRT, never logged); the
  // hash goes into the text only when the company sends it (envia_hash_resp_tecnico 1).
  QString csrt;
  // The manager's answer delimiter: it never appears inside a value of the text.
  QString delimitador;
  static ContextoTx2CTe padrao(const QString& delimitador);
};

// A text refused: the message for the progress log.
class ErroTx2CTe : public std::runtime_error {
 public:
  explicit ErroTx2CTe(const QString& m) : std::runtime_error(m.toStdString()), mensagem_(m) {}
  const QString& mensagem() const { return mensagem_; }

 private:
  QString mensagem_;
};

// A state code of the list "SPMGRJ…FN…": found at an odd position (the empty text too).
bool UFValida(const QString& uf);

class LeitorTx2CTe {
 public:
  explicit LeitorTx2CTe(data::Session& s);
  ~LeitorTx2CTe();
  LeitorTx2CTe(const LeitorTx2CTe&) = delete;
  LeitorTx2CTe& operator=(const LeitorTx2CTe&) = delete;

  // Fills cte.CTe and cte.chave_acesso from the CT-e cte.id_cte and stores the text on
  // its row. Throws ErroTx2CTe "Atenção! A Chave de acesso não foi gerada corretamente!"
  // for a CT-e without a key (nothing stored); database errors reach the caller. The
  // log gets the recipients' missing e-mail lines.
  void gerarTX2CTe(TCTe& cte, const ContextoTx2CTe& contexto, edocs::LogProgresso& log);

  // The pre-send checks of the CT-e (its number for the messages): vehicles' capacity
  // and states, the ICMS fields. The findings go to the log; true when it may be sent.
  bool validarTagsCTe(const QString& numero, double id, edocs::LogProgresso& log);

 private:
  struct Consultas;
  data::Session& s_;
  std::unique_ptr<Consultas> q_;
};

// Draws the batch number (zorva_fis.sq_cte_numero_lote) and, when versaoCteModal trimmed
// is "4.00", appends the batch header to `lista`.
qint64 gerarCabecalhoLoteCTe(data::Session& s, QStringList& lista, const QString& versaoCteModal);

// arquivo_tx2 of the CT-e; a failure is ignored.
void gravarTX2CTe(data::Session& s, const TCTe& cte);

// documento_emitido_fora_sistema of the CT-e's category (0 without one).
int documentoEmitidoForaSistema(data::Session& s, double id_cte);

}  // namespace cte
