#pragma once

// The CF-e SAT client: an HTTP client of the emission manager's instance at the SAT
// computer (the PDV's SAT_IP and SAT_PORTA). It reads the coupon's SAT parameters, builds
// the CF-e's TX2 text, sends, consults and cancels it, prints it, and writes the result
// into the coupon row. Each client has its own HTTP client and reads; many may exist at
// once. The identification header's tax id, group, user and password are settings of
// the installation: ZORVA_SAT_CNPJ, ZORVA_SAT_GRUPO, ZORVA_SAT_USUARIO, ZORVA_SAT_SENHA.

#include <QString>

#include "edocs/manager/ManagerEdoc.h"
#include "edocs_other/coupons/TiposCupom.h"

namespace data {
class Session;
}

namespace cupons {

class ClienteSat {
 public:
  // Checks the coupon's SAT parameters (ErroCupom with the first missing one).
  ClienteSat(data::Session& s, double idCupom, InteracaoCupom* ui = nullptr);

  void GerarTX2Sat(TNFCe& rCFe);
  TRetornoManager enviarCFESat(TNFCe& rCFe);
  TRetornoManager ConsultarCFeSAT();
  TRetornoManager CancelarCFESAT(const QString& Chave_Acesso);
  QString ImprimirCFE(const QString& chave);

  // The answer readers (they require the delimiter in the answer).
  QString LerRetornoEnvio(const QString& retorno);
  QString LerRetornoCancelamento(const QString& retorno);
  void LerRetornoConsulta(const QString& retorno);
  void ValidarExcecao(const QString& retorno) const;

  const QString& descricao() const { return FDescricao; }
  const QString& chave() const { return FChave; }
  const QString& numeroCupom() const { return FNumeroCupom; }
  const QString& protocolo() const { return FProtocolo; }
  const QString& delimitador() const { return FDelimitador; }
  const QString& Stat() const { return FStat; }
  const QString& NomeImpressora() const { return FNomeImpressora; }
  const QString& Serie() const { return FSerie; }
  const QString& dataEmissao() const { return FDataEmissao; }
  edocs::ManagerEdoc& http() { return http_; }

 private:
  void AtualizarCupom(const QString& situacao);

  data::Session& s_;
  InteracaoCupom* ui_;
  edocs::ManagerEdoc http_;
  QString FPortaSat, FIpSat, FSerie, FIdCupom, FDelimitador, FDescricao, FChave, FNumeroCupom,
      FProtocolo, FStat, FNumeroCupomConsulta, FNomeImpressora, FFormaImpressao, FDataEmissao,
      FHoraEmissao;
  double FSequencialPDV = 0;
  QString chaveEsperada_;  // the key the send answered, which the consultation must repeat
};

}  // namespace cupons
