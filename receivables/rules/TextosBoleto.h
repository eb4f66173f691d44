// The texts of a receivable's bank slip that do not depend on the database: the eight
// stored instruction lines cut from the observation, the observation's placeholders, the
// wallet printed, the fixed instruction lines of each billing method, the our-number
// range warning and the homologation key of the slip settings.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

#include "bank_slips/rules/qzCobranca.h"

namespace recebiveis {

// ---- instruction lines --------------------------------------------------------------

// The eight lines stored with a slip from its observation text: line breaks removed,
// then one sentence a line, each with its full stop and cut to 70 characters. A point
// between two digits ("1.234,50") is part of an amount, not the end of a sentence, and
// the text after the last full stop is the last sentence (it is kept, not dropped).
QStringList LinhasObservacao(const QString& observacao);
// The eight lines from the title object's instruction list: its first eight items cut
// to 70 characters, the missing ones empty.
QStringList LinhasInstrucoes(const QStringList& instrucoes);

// ---- observation placeholders -------------------------------------------------------

struct DadosObservacao {
  QString numeroNota, numeroPedido, codigoCliente, codigoAgente;
  double descontoAbatimento = 0, valorMulta = 0, multa = 0, moraDiaria = 0;
  double percentualMoraDiaria = 0, valorDesconto = 0, desconto = 0;
  int diasProtesto = 0;
  QDate dataDesconto, dataProtesto;
  int gerarObsPadraoVariaveis = 0;  // 1: the rebate and protest placeholders as sentences
};

struct ObservacaoExpandida {
  QString texto;
  bool valorAbatimento = false;  // "<valor abatimento>" occurred (ObservacaoValorAbatimento)
  bool diasProtesto = false;     // "<dias protesto>" occurred (ObservacaoDiasProtesto)
};

// Replaces every placeholder of the observation, in their order; `opcaoAbatimento` 0
// writes the rebate sentence.
ObservacaoExpandida ExpandeObservacao(const QString& texto, const DadosObservacao& d,
                                      int opcaoAbatimento);

// "1.234,50" (",0.00") and "1234,50" ("####0.00").
QString FormataMilhar(double v);
QString FormataSimples(double v);

// ---- wallet and fixed instructions ---------------------------------------------------

// The wallet printed: carteiraImpressao null is std::nullopt.
QString CarteiraBoleto(const std::optional<QString>& carteiraImpressao, int banco,
                       int cobrancaRegistrada, int tipoCobrancaCarteira, const QString& carteira,
                       const QString& metodoFaturamento);

struct EntradaInstrucoes {
  QString metodoFaturamento;
  int empresaLocal = 0;
  int banco = 0;
  QString bancoCorrespondente;
  double valor = 0, multa = 0;
  int opcaoValor = 0;
  bool observacaoAdicionada = false;
  bool observacaoDiasProtesto = false;
  QString cgcCedente;
  QString clienteRepresentante;
  QString notaSaida;
  // The window's direct printing (the hidden print button): no protest line under
  // "METODO_B", and under "METODO_E" every bank's lines, the protest line before the
  // payment-order one.
  bool impressaoDireta = false;
};

struct InstrucoesFixas {
  QStringList linhas;
  std::optional<cobranca::TEspecieDocumento> especie;
};

// The fixed lines of the billing method, then (value option 2) the two lines of the
// updated value.
InstrucoesFixas InstrucoesMetodo(const EntradaInstrucoes& e);

// ---- our-number range ----------------------------------------------------------------

struct DadosFaixa {
  QString tipoNumeracao;  // null read as "B" by the caller
  double numeroBoleto = 0;
  std::optional<double> fim;
  double quantidadeRestaMsg = 0;
  int flagMensagem = 0;
  QString nomeConta, nomeBanco;
};

struct AvisoFaixa {
  QString mensagem;       // empty: nothing to show
  bool esgotada = false;  // the next number lies beyond the end
};

AvisoFaixa AvaliaFaixa(const DadosFaixa& d);

// ---- homologation key ----------------------------------------------------------------

// The 58 captions of the values of a key of version 1, in order.
const QStringList& RotulosChaveHomologacao();

struct Divergencia {
  QString campo, antigo, novo;
};

// Compares the reference key with the current one (both plain), value by value: one
// divergence per differing position, or, when the number of values differs, the single
// count divergence (`quantidadeDiferente` set).
QVector<Divergencia> ComparaChaves(const QString& referencia, const QString& atual,
                                   bool& quantidadeDiferente);

}  // namespace recebiveis
