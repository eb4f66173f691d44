// The outside bank-slip component ("CobreBemX.ContaCorrente") that some accounts print
// their slips through. It is a Windows automation object: here it is an interface of our
// own with the account and document members the slip run sets, an unavailable
// component that refuses with its message, and whatever a test or an installation puts
// in its place.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace recebiveis {

struct ContaCobreBemX {
  QString CodigoAgencia, NumeroContaCorrente, CodigoCedente;
  QString InicioNossoNumero, FimNossoNumero, ProximoNossoNumero;
  int MascaraNossoNumero = 0;  // read: the our number's width the component expects
  // e-mail defaults (the component's own e-mail channel stays unused)
  QString SmtpServidor, SmtpUsuario;
  int SmtpPorta = 25;
  QString URLImagensCodigoBarras, URLLogotipo, Assunto, EmailFromEndereco, EmailFromNome;
  int FormaEnvio = 0;
  QString CaminhoImagensCodigoBarras, ArquivoLogotipo;
  int MargemSuperior = 0;
  QString LayoutBoleto, HTMLReciboPersonalizado;
};

struct DocumentoCobreBemX {
  QString NumeroDocumento, NomeSacado, CNPJSacado, CPFSacado, EnderecoSacado, BairroSacado,
      CidadeSacado, EstadoSacado, CepSacado;
  QString DataDocumento, DataVencimento, DataProcessamento;  // "dd/mm/yyyy"
  double ValorDocumento = 0;
  std::optional<double> ValorJurosDiaAtraso, PercentualJurosDiaAtraso, valorMultaAtraso,
      PercentualMultaAtraso;
  double ValorDesconto = 0, ValorOutrosAcrescimos = 0;
  int Demonstrativo = 0;
  QString InstrucoesCaixa;
  QString EmailNome;
  int Imprime = 0, EnviaEmail = 0, GravaRemessa = 0;
  QString NossoNumero;
  bool CalculaDacNossoNumero = false;
};

class ComponenteCobreBemX {
 public:
  virtual ~ComponenteCobreBemX() = default;
  // The account's our-number mask width (read before the document is added).
  virtual int mascaraNossoNumero() { return 0; }
  // ImprimeBoletosSemPreview of the account with this one document. Throws ErroComponente.
  virtual void imprimeSemPreview(const ContaCobreBemX& conta,
                                 const DocumentoCobreBemX& documento) = 0;
};

class ErroComponente : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The component on this system: none. Every print refuses with
// "O componente de boletos CobreBemX não está disponível neste sistema.".
class ComponenteIndisponivel : public ComponenteCobreBemX {
 public:
  void imprimeSemPreview(const ContaCobreBemX&, const DocumentoCobreBemX&) override;
  static QString mensagem();
};

}  // namespace recebiveis
