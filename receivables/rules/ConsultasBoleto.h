// The statements of the bank-slip work window and the database steps of a slip run: the
// slip query (the invoice statement and the separate-slip statement), the beneficiary,
// the parameters, the observation and agency look-ups, the our number, the range
// check's row, the stored slips, the homologation rows and the e-mail data.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

#include "platform/data/Session.h"
#include "receivables/rules/TextosBoleto.h"

namespace recebiveis {

// ---- the slip query ----------------------------------------------------------------------

// The two stored statements. Both end with the criteria "CRITERIO-00" (titles of
// zorva.clausula_in key 10) and "CRITERIO-01" (invoices of key 9), switched off; the
// parameters are :OPCAO_VALOR and :DATA_BASE. `avulso`: the separate-slip statement.
QString SqlBoletoLaser();
QString SqlBoletoAvulso();
// The statement of a run: the criterion of the origin switched on ("A": invoices of key
// 9, ordered by invoice and title; any other: titles of key 10, ordered by title).
QString SqlBoletoDaOrigem(const QString& sqlBase, const QString& origem);
// The statement of the window's direct printing: the invoices of key 9, by invoice.
QString SqlBoletoImpressaoDireta(const QString& sqlBase);

// The hand-over lists of the callers: the key cleared, then the ids put in.
void PreencheClausulaIn(data::Session& s, int chave, const QList<qlonglong>& ids);
void LimpaClausulaIn(data::Session& s, int chave);

// ---- beneficiary, parameters, observation, agency ---------------------------------------

// The company whose register prints as the beneficiary. Under the billing method
// "METODO_E" one customer's companies 1 and 2 print the data of their companies 3 and 4:
// kept as that installation relies on it, and only here.
int EmpresaCedente(int empresa, const QString& metodoFaturamento);

struct DadosCedente {
  QString cedente, cgc, endereco, cep, bairro, cidade, uf;
};
std::optional<DadosCedente> LeDadosCedente(data::Session& s, int empresa,
                                           const QString& metodoFaturamento);

struct ParametrosBoleto {
  bool temVendas = false, temFinanceiro = false;
  double valorMinimoBoleto = 0, taxaAdicional = 0;
  QVariant descontoAbatimentoBoleto;  // of zorva_ven.parametros (null kept for the key)
  QVariant imprimeComprovanteEntrega;
  QString caminhoImagensCobreBemX;
};
ParametrosBoleto LeParametros(data::Session& s, int empresa);

struct ObservacaoBanco {
  std::optional<QString> observacao;  // null: none
  int gerarObsPadraoVariaveis = 0;
};
ObservacaoBanco LeObservacaoBanco(data::Session& s, int banco, const QVariant& conta);
// The bank's own receipt layout for the outside slip component (HTML_BOLETO_COBREBEMX);
// none when the bank has none.
std::optional<QString> LeHtmlBoletoCobreBemX(data::Session& s, int banco);

struct AgenciaBoleto {
  QString codigoAgenciaDefault, digitoAgenciaDefault, numeroContaDefault, digitoContaDefault,
      prefixoBoletoDefault, codigoAgenciaCorrespondente, digitoAgenciaCorrespondente,
      numeroContaCorrespondente, digitoContaCorrespondente, prefixoBoletoCorrespondente,
      postoAgencia;
};
AgenciaBoleto LeAgenciaBoleto(data::Session& s, const QVariant& conta,
                              const QVariant& contaCorrespondente);

// ---- configuration ---------------------------------------------------------------------

struct ConfiguracaoBoleto {
  QString metodoFaturamento, calculoMora, calculoMulta;
};
ConfiguracaoBoleto LeConfiguracao(data::Session& s);

// ---- our number and its range --------------------------------------------------------------

// Takes the title's our number in a unit of work of its own (one statement: committed at
// once when the session has no transaction open, so the counter is free for the next
// clerk; under its savepoint inside the caller's) and returns the number stored on the
// title; "" when the title has none. The package's
// refusal (an exhausted range) passes on as the database error, with nothing written.
QString GeraNossoNumero(data::Session& s, qlonglong titulo);

// The row the range warning reads; std::nullopt when the bank and account give none.
std::optional<DadosFaixa> LeFaixaNossoNumero(data::Session& s, const QVariant& banco,
                                             const QVariant& conta);

// ---- stored slips ----------------------------------------------------------------------

struct BoletoGuardado {
  QString nomeArquivo;
  QByteArray pdf;
};
// The title's newest stored slip.
std::optional<BoletoGuardado> LeBoletoGuardado(data::Session& s, qlonglong titulo);
bool ExisteBoletoGerado(data::Session& s, qlonglong titulo);

struct BoletoGerado {
  qlonglong titulo = 0;
  QString caminho;  // the PDF written
  QString origem;
  QStringList mensagem;  // the instruction lines as printed
  QString localPagamento;
  QStringList linhas;  // the eight stored lines
  QString linhaDigitavel;
  QString justificativa;
  double valor = 0;
  qlonglong idSerasaPefinItem = 0;  // not 0: stored on that credit-bureau item instead
};
// Stores the slip: its row with the PDF and the title's typeable line in one unit of work
// (or the credit-bureau item), in two steps: the store sent, the server writing while the
// caller goes on (EnviaBoletoGerado; sys::FileError when the PDF cannot be read), and its
// answer taken and checked (ConfereBoletoGerado).
data::Pending EnviaBoletoGerado(data::Session& s, const BoletoGerado& b);
void ConfereBoletoGerado(const BoletoGerado& b, data::Pending& enviado);

// ---- homologation ------------------------------------------------------------------------

struct Homologacao {
  qlonglong id = 0;  // 0: the pair has no row
  QString homologado, chave, versao;
};
Homologacao LeHomologacao(data::Session& s, const QVariant& conta, const QVariant& especie);
// The session's divergences of the title's pair: cleared, then recorded.
void LimpaDivergencias(data::Session& s);
void GravaDivergencias(data::Session& s, const QVariant& conta, const QVariant& especie,
                       qlonglong titulo, const QVector<Divergencia>& divergencias);
bool ExisteDivergenciaHomologacao(data::Session& s);

// For a run that takes a number per slip, in one round trip: GeraNossoNumero; the range
// row of bank `banco` and account `conta` as it stands once the number is taken (what
// LeFaixaNossoNumero would read next); and the homologation row of account
// `contaHomologacao` and `especie` (what LeHomologacao reads).
struct NossoNumeroTomado {
  QString numero;
  std::optional<DadosFaixa> faixa;
  Homologacao homologacao;
};
NossoNumeroTomado GeraNossoNumeroComFaixa(data::Session& s, qlonglong titulo, const QVariant& banco,
                                          const QVariant& conta, const QVariant& contaHomologacao,
                                          const QVariant& especie);
// The same sent without waiting, and the answer read.
data::Pending EnviaNossoNumeroComFaixa(data::Session& s, qlonglong titulo, const QVariant& banco,
                                       const QVariant& conta, const QVariant& contaHomologacao,
                                       const QVariant& especie);
NossoNumeroTomado NossoNumeroDaResposta(const data::Result& r);
// Stores the scrambled reference key of a pair in homologation and its history row, sent
// without waiting, its own unit of work.
data::Pending EnviaChaveHomologacao(data::Session& s, const Homologacao& h,
                                    const QString& chaveEmbaralhada, const QVariant& conta,
                                    const QVariant& especie, qlonglong titulo);

// ---- e-mail of the slip --------------------------------------------------------------------

// True when the title's company sends its slips by e-mail (ENVIAR_EMAIL_BOLETO 1).
bool EmpresaEnviaBoleto(data::Session& s, qlonglong titulo);

struct DadosEmail {
  QString assunto, mensagem, remetente, razaoSocial, clienteCnpj;
  QVariant idEntidade, idProcesso, codigoEmpresa;
  QString empresaCnpj, empresaRazaoSocial, empresaEndereco, empresaCep, empresaUf, empresaCidade;
  QString notaSaida;
  QDate dataVencimento;
};
std::optional<DadosEmail> LeDadosEmail(data::Session& s, qlonglong titulo);
// The entity's financial addresses joined by ";", "" when none.
QString BuscaEmailsEntidade(data::Session& s, const QVariant& entidade);
// The number and series of the authorised NF-e of the title's invoice ("" when none).
QPair<QString, QString> NFeDoTitulo(data::Session& s, qlonglong titulo);
// 'V' for a user who opens documents instead of printing them.
QString ModoEmissaoDocumento(data::Session& s);

}  // namespace recebiveis
