#pragma once

// The TX2 text of an MDF-e, as the emission manager takes it: the "enviMDFe" header
// with the batch number and the manifest's fields, then its groups in the layout's
// order (loading municipalities, route, unloading municipalities with their documents,
// seals, the road modal, CIOT, drivers, trailers, toll vouchers, contractors, insurance
// with its registrations, freight payments, their components and instalments), and the
// text stored on the MDF-e row.

#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>

namespace data {
class Session;
}

namespace mdfe {

// One MDF-e carried through a send.
struct TMDFe {
  int id_mdfe = 0;
  QStringList MDFe;  // its TX2 lines
  QString chave_acesso;
  QString descricaoFormaEmissao;  // "NORMAL" or "CONTINGENCIA"
  QString situacao;
  QString descricao_situacao;
  QString retorno_completo;
};

// What the text takes besides the MDF-e.
struct ContextoTx2MDFe {
  // The technical responsible's CSRT (the setting ZORVA_EDOC_CSRT, never logged); the
  // hash goes into the text only when the company sends it (envia_hash_resp_tecnico 1).
  QString csrt;
  // The manager's answer delimiter: it never appears inside a value of the text.
  QString delimitador;
  // The environment the window shows ("Produção", "Homologação"); its first letter
  // chooses the technical notes' in-force dates ("P" when empty).
  QString ambiente;
  static ContextoTx2MDFe padrao(const QString& delimitador, const QString& ambiente);
};

// A text refused: the message for the progress log.
class ErroTx2MDFe : public std::runtime_error {
 public:
  explicit ErroTx2MDFe(const QString& m) : std::runtime_error(m.toStdString()), mensagem_(m) {}
  const QString& mensagem() const { return mensagem_; }

 private:
  QString mensagem_;
};

// The technical notes in force for an MDF-e (its company, model 58, the environment's
// letter): in force when the note's date is after 01/01/2021 and not after the server's.
struct NotasTecnicasMDFe {
  bool nt2021001 = false;  // "2021.001" version 1.01: PIX, vehicle category, toll types
  bool nt2021002 = false;  // "2021.002" version 1.02: the advance payment
  bool nt2022001 = false;  // "2022.001" version 1.00: contract number, anticipation
};
bool notaTecnicaVigente(data::Session& s, const QString& nota, const QString& versao,
                        double id_mdfe, const QString& ambiente);
NotasTecnicasMDFe notasTecnicasMDFe(data::Session& s, double id_mdfe, const QString& ambiente);

class LeitorTx2MDFe {
 public:
  explicit LeitorTx2MDFe(data::Session& s);
  ~LeitorTx2MDFe();
  LeitorTx2MDFe(const LeitorTx2MDFe&) = delete;
  LeitorTx2MDFe& operator=(const LeitorTx2MDFe&) = delete;

  // Fills mdfe.MDFe and mdfe.chave_acesso from the MDF-e mdfe.id_mdfe and stores the
  // text on its row. Throws ErroTx2MDFe "Atenção! A Chave de acesso não foi gerada
  // corretamente!" for an MDF-e without a key (nothing stored); database errors reach
  // the caller. Every statement is closed again whatever happens.
  void gerarTX2MDFe(TMDFe& mdfe, qint64 lote, const ContextoTx2MDFe& contexto);

 private:
  struct Consultas;
  data::Session& s_;
  std::unique_ptr<Consultas> q_;
};

// arquivo_tx2 of the MDF-e (lines joined by CR LF); a failure is ignored.
void gravarTX2MDFe(data::Session& s, const TMDFe& mdfe);

}  // namespace mdfe
