#pragma once

// The coupon operations of the point of sale through the emission manager: the coupon
// session, the operation log, the service status and emission modes, the coupon's
// situations, the NFC-e send with its answer, consultation, resolve, resend, discard,
// cancellation, number voiding, printing, e-mail, XML recovery, and the CF-e SAT
// operations (SatCupom.h holds the SAT client).
//
// One instance is one coupon session: its own manager client (address, delimiter,
// identification header), its own PDV parameters row and the connection the caller
// hands it. It does not touch the NF-e session of the document manager. An instance is
// driven by one thread at a time; two threads use two instances on two connections.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <exception>
#include <memory>

#include "edocs/manager/ErrosManager.h"
#include "edocs/manager/ManagerEdoc.h"
#include "edocs_other/coupons/TiposCupom.h"
#include "platform/data/Session.h"
#include "platform/system/Clock.h"

namespace cupons {

class ClienteSat;

// A failure of a coupon operation, with the message the point of sale shows.
class ErroCupom : public edocs::ErroManagerEdoc {
 public:
  using edocs::ErroManagerEdoc::ErroManagerEdoc;
};

// Ends a step whose failure (the exception being handled) the operation tells as
// `mensagem`: an ErroCupom with that failure nested in it (edocs::causaDe finds it).
[[noreturn]] inline void falhaCupom(const QString& mensagem) {
  std::throw_with_nested(ErroCupom(mensagem));
}

// A failure already shown in the log: the operation ends without another line.
class ErroSilencioso : public ErroCupom {
 public:
  using ErroCupom::ErroCupom;
};

// The SAT has no CF-e for the coupon.
class TRegistroNaoEncontrado : public ErroCupom {
 public:
  using ErroCupom::ErroCupom;
};

// The PDV parameters row of the session.
struct ParametrosPdv {
  bool aberto = false;
  double codigo_empresa = 0;
  double sequencial_pdv = 0;
  QVariant edoc_usuario, edoc_host, edoc_porta, edoc_grupo, edoc_senha, edoc_delimitador;
  QString edoc_serie_scan, edoc_motivos_contingencia;
  QString versao_xml_nfce, versao_xml;
  QString cnpj;
  QString impressoras_edoc, nfce_impressora, forma_impressao, serie_nota, serie_nfe;
  QString contingencia_forma, contingencia_motivo;
  int tipo_emissao_contingencia = 9;
};

// Texts of the log.
extern const QString kTracos;  // 40 "-"

class GerenciadorCupons {
 public:
  explicit GerenciadorCupons(data::Session& sessao, InteracaoCupom* interacao = nullptr);
  ~GerenciadorCupons();
  GerenciadorCupons(const GerenciadorCupons&) = delete;
  GerenciadorCupons& operator=(const GerenciadorCupons&) = delete;

  data::Session& sessao() { return s_; }
  edocs::ManagerEdoc& manager() { return manager_; }
  const ParametrosPdv& parametrosPdv() const { return pdv_; }
  TOrigemEnvio_Log origem() const { return origem_; }
  TTipoConexao tipoConexao() const { return tipoConexao_; }
  // The environment text the status display shows ("Produção", "Homologação"); empty:
  // asked of the manager when a document needs it.
  void setAmbiente(const QString& texto) { lblAmbiente_ = texto; }
  // The workstation's clock (the payment codes' date of force is read against it).
  void setRelogio(const sys::Clock& relogio) { relogio_ = &relogio; }

  // ---- session, log, status and modes
  void setarParametrosEDocNFCe(int empresa, TTipoConexao tipoConexao, double Sequencial_PDV,
                               TOrigemEnvio_Log Origem_Envio_log);
  TStatusNFCe ConsultarStatusNFCe(SaidaLogCupom* mmFita);
  TStatusNFCe ConsultarStatusNFe(SaidaLogCupom* mmFita);
  static TStatusNFCe ValidarStatusNFCe(const QString& retorno, TStatusNFCe base = {});
  static TStatusNFCe ValidarStatusNFeParametros(const QString& retorno, TStatusNFCe base = {});
  QString ConsultarStatusNFeParametros();
  bool verificarManagerAtivoNFCe();
  QString ConsultaFormaEmissaoNFCE();
  QString ConsultaFormaEmissaoNFE();
  static QString valorModoNFCe(const QString& modo);
  static QString valorModoNFe(const QString& modo);
  void SetarModoManagerNFCe(const QString& modo);
  void AlterarModoNFeParametros(const QString& modo);
  static QStringList motivosContingencia(const QString& texto);
  // The combo's items followed by the configured motives.
  QStringList CarregarMotivosContingenciaNFCe(const QStringList& itens);
  void AtualizarTipoEmissaoPDVs(const QString& TipoEmissao, TTipoConexao TipoConexao,
                                double Codigo_Empresa, const QString& Motivo_Contingencia,
                                const QDateTime& Data_Contingencia);
  void InserirLogTipoEmissao(double SequencialPDV, const QString& TipoEmissao, double IdUsuario,
                             double CodigoEmpresa, const QString& Motivo, const QString& Usuario,
                             const QString& ContingenciaForma, TTipoConexao TipoConexao);
  void RegistrarLogNFCe(const QString& Ocorrencia, SaidaLogCupom* mmFita, double idCupom);
  // The colour of the next lines (the log control's selection colour).
  void corLog(CorLog cor) { cor_ = cor; }

  // ---- coupon record
  void atualizarCupomAutorizado(const TRetornoManager& r);
  void atualizarCupomDenegado(double idCupom);
  void atualizarCupomDigitacao(double idCupom);
  void atualizarCupomProcessamento(double idCupom);
  void atualizarCupomNaoTransmitido(double idCupom);
  void gravarTX2Cupom(const TNFCe& cupom);
  void GravarXMLRetornoSefaz(const QString& XMLEnvio_RetornadoSEFAZ, const QString& RetornoSEFAZ,
                             double id_cupom);
  static QString limparCDATA(const QString& texto);
  void atualizarDataEmissaoCupom(double idCupom);
  qint64 GerarNFCeNumeroLote(TTipoEnvioNFCe TipoEnvio);
  double buscarEmpresaCupom(double idCupom);
  QString buscarModeloDocumentoCupom(double idCupom);
  double buscarCategoriaCupom(double idCupom);
  QString buscarCNPJIntermediadorCategoria(double categoria);
  QString buscarIdentificacaoPerfilCategoria(double categoria);
  QString buscarDescricaoSituacaoNFCe(const QString& situacao);
  QDateTime fDataServidor();
  QDateTime ServerDate();
  // SITUACAO of the coupon ("" when there is no row).
  QString situacaoCupom(double idCupom);

  // ---- TX2 of the coupon
  void gerarTX2NFCe(TNFCe& cupom, SaidaLogCupom* mmFita);
  // The environment letter of a document ("P" when nothing tells it).
  QString letraAmbiente(bool perguntarAoManager);
  QString textoAmbiente(bool perguntarAoManager);

  // ---- send and answers
  bool EnviarNFCe(double idCupom, SaidaLogCupom* mmFita, const TFormaEmissao& forma,
                  TTipoEnvioNFCe TipoEnvio);
  // The answer of the last send (the record the point of sale reads).
  const TRetornoManager& ultimoRetorno() const { return ultimoRetorno_; }
  bool exceptionStandBy = false;
  TRetornoManager consultarNFCeManager(const QString& chave, TTipoEnvioNFCe tipo, double idCupom);
  TRetornoManager interpretarLinhaConsultaNFCe(const QString& retorno, double idCupom);
  static bool respostaContingencia(const QString& descricaoForma, const QString& retorno);
  TRetornoManager processarRetornoEnvioNFCe(const QString& chave, const QString& retorno,
                                            const QString& descricaoForma, TTipoEnvioNFCe tipo,
                                            double idCupom);
  void processarRetornoNFCe(const TRetornoManager& r, SaidaLogCupom* mmFita, TTipoEnvioNFCe tipo);
  static bool precisaIgnorarModo(const QString& chave, int codigoForma);

  // ---- consultation, resolve, resend, discard
  TRetornoManager ConsultarNFCe(double id_Cupom, const QString& chave_Acesso, SaidaLogCupom* mmFita,
                                TTipoEnvioNFCe TipoEnvio);
  QString ResolverNFCe(double id_cupom, const QString& chave_Acesso, SaidaLogCupom* mmFita,
                       TTipoEnvioNFCe TipoEnvio);
  bool ReenviarNFCe(double idCupom, SaidaLogCupom* mmFita, const TFormaEmissao& forma,
                    const QString& UserName, TTipoEnvioNFCe TipoEnvio, int docPendente);
  void TratarRejeicaoManagerNFCe(const QString& retorno, double idCupom);
  void DescartarNFCe(double id_cupom, const QString& chave_Acesso, SaidaLogCupom* mmFita,
                     TTipoEnvioNFCe TipoEnvio);

  // ---- cancellation and voiding
  void CancelarNFCe(double id_Cupom, const QString& chave_Acesso, const QString& Justificativa,
                    SaidaLogCupom* mmFita, const QString& UserName, TTipoEnvioNFCe TipoEnvio);
  bool existeFechamentoCaixa(double idCupom);
  void registrarCancelamentoCupom(const QDateTime& data, const QString& motivo,
                                  const QString& usuario, double idCupom);
  TRetornoManager InutilizarNFCe(const QString& Serie, const QString& NotaIni,
                                 const QString& NotaFin, const QString& motivo, bool MostrarExcecao,
                                 TTipoEnvioNFCe TipoEnvio);
  static void validarRetornoInutilizacaoNFCe(const QString& retorno, const QString& delimitador);

  // ---- printing, e-mail, XML
  QString ImprimirNFe_NFCeManagerEdoc(const QString& chave_acesso, TTipoEnvioNFCe TipoEnvio,
                                      const QString& TipoImpressao);
  void ImprimirNFCe(const QString& chave_acesso, SaidaLogCupom* mmFita);
  void PreviewNFCe(const QString& chave_acesso, SaidaLogCupom* mmFita);
  void EnviarEmailNFCe(const QString& Emails, const QString& Chave_Acesso, SaidaLogCupom* mmFita,
                       TTipoEnvioNFCe TipoEnvio);
  // The file written, empty when the manager had no XML.
  QString RecuperarXMLNFCe(const QString& chave_acesso, SaidaLogCupom* mmFita, double id_Cupom,
                           TTipoEnvioNFCe TipoEnvio);
  // Where temporary PDFs and XMLs go (the system's temporary folder by default).
  void setPastaTemporaria(const QString& pasta) { pastaTemp_ = pasta; }
  QString pastaTemporaria() const;

  // ---- CF-e SAT
  TRetornoManager EnviarCFeSAT(double id_Cupom, SaidaLogCupom* mmFita, const TFormaEmissao& forma,
                               TTipoEnvioNFCe TipoEnvio);
  bool ReenviarCFe(double idCupom, SaidaLogCupom* mmFita, const TFormaEmissao& forma);
  void CancelarCFe(double id_Cupom, const QString& chave_Acesso, const QString& Justificativa,
                   SaidaLogCupom* mmFita, const QString& UserName);

 private:
  void log(SaidaLogCupom* mmFita, double idCupom, const QString& ocorrencia, CorLog cor);
  void exec(const QString& sql, const QVector<data::BoundValue>& valores);
  QString palavraTipo(TTipoEnvioNFCe t) const;
  QString caminho(TTipoEnvioNFCe t, const QString& operacao) const;
  void baixarPdf(const QString& endereco, const QString& arquivo);
  // Throws when the answer line is not a consultation line of this key.
  void conferirResposta(const TRetornoManager& r, const QString& retorno, const QString& chave);
  void enviarManager(SaidaLogCupom* mmFita, const TFormaEmissao& forma, TRetornoManager& retorno,
                     TTipoEnvioNFCe tipo, double idCupom);
  void adicionarPagamentos(QStringList& l, double id, double empresa, const QString& modelo,
                           const QString& ambiente, const QString& textoAmbiente,
                           SaidaLogCupom* mmFita);

  data::Session& s_;
  InteracaoCupom interacaoPadrao_;
  InteracaoCupom* ui_;
  edocs::ManagerEdoc manager_;
  ParametrosPdv pdv_;
  TOrigemEnvio_Log origem_ = TOrigemEnvio_Log::oeGerenciadoreDOC;
  TTipoConexao tipoConexao_ = TTipoConexao::tcDBE;
  CorLog cor_ = CorLog::Preto;
  const sys::Clock* relogio_ = &sys::Clock::system();
  QString lblAmbiente_;
  QString pastaTemp_;
  TRetornoManager ultimoRetorno_;
};

}  // namespace cupons
