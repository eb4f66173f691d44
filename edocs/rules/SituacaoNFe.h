#pragma once

// The statements that change an NF-e in the database as the manager's answers and the
// document runs say: its situation, its authorisation, its XML, its emission mode, its
// carrier rule, the description of a situation code. Each change is its own unit of
// work, committed before the function returns (inside a transaction the caller opened
// it becomes a savepoint of it). A failure is an ErroEdoc whose text starts with the
// statement's prefix, a carriage return and the database's message.

#include <QString>
#include <exception>
#include <optional>
#include <stdexcept>

#include "edocs/manager/RetornoManager.h"

namespace data {
class Session;
}

namespace edocs {

class ManagerEdoc;
struct DadosCancelamento;

// A failure of a document step, with the text the progress log shows.
class ErroEdoc : public std::runtime_error {
 public:
  explicit ErroEdoc(const QString& mensagem)
      : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem) {}
  const QString& mensagem() const { return mensagem_; }

 private:
  QString mensagem_;
};

// The text of any failure of a run: the manager's, the database's, the NF-e text's or
// our own.
QString mensagemErro(const std::exception& e);

// Ends a step whose failure (the exception being handled) the run tells as `mensagem`:
// an ErroEdoc with that failure nested in it, so that whoever handles the run's error can
// still tell a lost connection or a refused statement by its type (causaDe).
[[noreturn]] inline void falhaEdoc(const QString& mensagem) {
  std::throw_with_nested(ErroEdoc(mensagem));
}

// The first failure of type T among `e` and the failures nested in it, as a copy.
template <class T>
std::optional<T> causaDe(const std::exception& e) {
  if (const auto* t = dynamic_cast<const T*>(&e)) return *t;
  try {
    std::rethrow_if_nested(e);
  } catch (const std::exception& aninhada) {
    return causaDe<T>(aninhada);
  } catch (...) {
  }
  return std::nullopt;
}

// situacao "P" and the transmitting user (the session's user, trimmed).
void setarSituacaoNFeProcessamento(data::Session& s, double id);
// situacao "D".
void setarSituacaoNFeDigitacao(data::Session& s, double id);
// situacao "A", the authorisation's date ("dd/MM/yyyy HH:mm:ss") and protocol; nothing
// when the answer is not an authorisation.
void setarSituacaoNFeAutorizada(data::Session& s, const TRetornoManager& r);
// The denial (pkg_nota_fiscal.denegar_nfe_facade).
void setarSituacaoNFeDenegada(data::Session& s, double id);
// A cancellation the manager reports: the recipient's cancellation XML (asked of the
// manager; empty when it cannot be had), the cancel procedure with the run's data (none
// for a cancellation a consultation found: the stored justification, else "Erro na
// Digitação da Nota Fiscal"), then the protocol, situacao "C" and the date, written with
// replication mode on (and off again whatever happens); all in one unit of work.
void setarSituacaoNFeCancelada(data::Session& s, ManagerEdoc& m, double id, const QString& chave,
                               const QString& protocolo, const QString& data,
                               const DadosCancelamento* dados = nullptr);
// arquivo_nfe: the answer's XML, else the one the manager gives for the key; two blanks
// when the manager answers with its error answer.
void gravarXmlNFe(data::Session& s, ManagerEdoc& m, const TRetornoManager& r);
// The emission mode and the contingency motive (pkg_nota_fiscal.setarformaemissao),
// which also renews the key of a keyed NF-e.
void setarFormaEmissaoNFe(data::Session& s, double id, int formaEmissao, const QString& motivo);
// The carrier rule of the NF-e (pkg_nota_fiscal.validaregratransportadora).
void validarRegraTransportadora(data::Session& s, double id);
// The arquivo_tx2 of the NF-e; a failure is ignored (the send goes on).
void gravarTX2NFe(data::Session& s, double id, const QString& texto);
// The description of an NF-e situation code (at most 100 characters).
QString buscarDescricaoSituacao(data::Session& s, const QString& codigo);

}  // namespace edocs
