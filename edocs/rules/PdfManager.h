#pragma once

// The PDFs the emission manager renders, fetched from the manager's own host: the NF-e's
// outputs and the CT-e and MDF-e previews download them through here.

#include <QString>
#include <stdexcept>

namespace edocs {

class ManagerEdoc;

// A refused download, merge or print, with its message for the user.
class ErroSaida : public std::runtime_error {
 public:
  explicit ErroSaida(const QString& mensagem)
      : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem) {}
  const QString& mensagem() const { return mensagem_; }

 private:
  QString mensagem_;
};

// Downloads the PDF at `endereco` (an address the manager answered) into `destino`.
// Refuses an address off the manager's host, a transport failure, a status other than
// 2xx and a body that is not a PDF; nothing is written then. Throws ErroSaida.
void baixarPdfManager(ManagerEdoc& manager, const QString& endereco, const QString& destino);

}  // namespace edocs
