// The statements of the payable-title editor apart from the window: the data sets it
// shows (opened by the window through the data layer, their parameters named in the
// comments), the reads of its show, save and close, and the small look-ups and writes
// of its amount and distribution fields.
#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace data {
class Session;
class UpdateSql;
}  // namespace data

namespace titulos {

// ---- the show, the save and the close ------------------------------------------------

// What the show reads of the stored title and of the user (:DATA_VENCIMENTO_ORIGINAL,
// :CHAVE).
QString sqlDadosGravados();
// The stored title, as the save's lock compares it (:CHAVE).
QString sqlTituloGravado();
// The due term of a title being changed, checked as its window closes: the minimum term
// of the local company's parameters (0 without them), the shortest own term of the
// commitments of the title's cost lines (-1: none has one) and the title's term in days
// (due date less issue date; nothing when either is empty).
struct PrazoVencimento {
  qint64 minimoLocal = 0;
  qint64 minimoEmpenho = -1;
  std::optional<qint64> dias;
};
PrazoVencimento lePrazoVencimento(data::Session& s, const QVariant& dataVencimento,
                                  const QVariant& dataEmissao, const QVariant& empresaLocal,
                                  const QVariant& empresa, const QVariant& chave);
// The refusal of a term shorter than the minimum: a commitment's own term (0 or more)
// replaces the company's; a minimum of 0 asks for nothing. Nothing: the term is fine.
std::optional<QString> recusaPrazoVencimento(const PrazoVencimento& p);
// "utiliza_academico" is on.
bool utilizaAcademico(data::Session& s);
// Whether the kind of settlement is a cancellation.
bool baixaDeCancelamento(const QVariant& codigoTipoBaixa);
// Whether a cheque was already asked for the title.
bool temPedidoCheque(const QVariant& chave);
// Detaches the title from its invoices (the title's invoice and the invoice's due dates
// that name it); inside the caller's unit of work.
void desvinculaNotas(data::Session& s, const QVariant& chave);

// ---- displays and amounts --------------------------------------------------------------

// The title's payment history (:sequencial, :HOJE).
QString sqlBaixa();
// The settled amounts of the title by currency (:sequencial).
QString sqlResumo();
// The title's exchange rate and today's (:ORIGEM, :VALOR, :CODIGO_INDICE, :HOJE).
QString sqlCotacao();
// The occurrences of the title.
QString sqlHistoricoOcorrencia();
// The invoices linked to the title.
QString sqlNotaEntrada();
// The advance's totals: compensated, refunded and the balance.
QString sqlTotalAdiantamento();
// The payments of the title with an advance.
QString sqlTipoBaixa();
// The titles the advance paid.
QString sqlTitulosAdiantamento();
// The cancellations of the title's electronic payments.
QString sqlHistoricoCancelamentoPagFor();
// The cancellations of the title's payments.
QString sqlHistoricoCancelamento();
// The last conversion the title came from or went into (:CHAVE).
QString sqlConversao();
// The two sides of the conversion the title took part in (:SEQUENCIAL_CONVERSAO).
QString sqlConversaoOrigem();
QString sqlConversaoDestino();
// The symbol of a currency (:CODIGO_MOEDA).
QString sqlCifraMoeda();
// The rate of an index on a day (:INDICE, :DATA).
QString sqlValorIndice();
// The title's updated value today (:CHAVE).
QString sqlValorAtualizado();
// The configured national currency (null when none).
QVariant moedaNacional(data::Session& s);
// The description of an index (null when there is none).
QVariant descricaoIndice(const QVariant& codigoIndice);

// ---- cost distribution -----------------------------------------------------------------

// The title's cost lines (:SEQUENCIAL_TITULO_PAGAR).
QString sqlCustoTitulo();
// The distributed part of the title's value and the rest (:SEQUENCIAL_TITULO_PAGAR).
QString sqlTotalCusto();
// The update object of the cost lines.
void configuraAtualizacaoCusto(data::UpdateSql& u);
// Whether the species asks for the title's value to be fully distributed.
bool especieObrigaRateio(const QVariant& codigoEspecie);
// The distribution tables, for their search.
QString sqlBuscaTabelaRateio();
// The description of a distribution table ("" when there is none).
QString descricaoTabelaRateio(qint64 idTabela);
// The lines of a distribution table as cost lines of the title; inside the caller's
// unit of work.
void incluiCustoTabelaRateio(data::Session& s, qint64 idTabela, const QVariant& chave);

}  // namespace titulos
