// The TX2 text of an NF-e: the command and field lines the emission manager takes for
// one document, built from plain values (the rows of the header, item, billing,
// reference, payment ... statements, each a list of named values in column order).
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>
#include <stdexcept>

namespace edocs::documents {

// One column of a statement's row: the TX2 field name (the column alias) and its text,
// absent for a null column.
struct CampoTx2 {
  QString nome;
  std::optional<QString> valor;
};

// A row of a statement, in column order. Rows of the NF-e statements end with their key
// column (the NF-e's or the item's id), which is not written.
using LinhaTx2 = QVector<CampoTx2>;

// A build refused by a rule; the text is the message for the progress log.
class ErroTx2 : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  QString mensagem() const { return QString::fromUtf8(what()); }
};

// The value of a field as it goes on its line. The text's lines are trimmed and joined
// by one blank, the whole trimmed: a line break of any kind (CR, LF, CRLF, vertical tab,
// form feed, NEL, U+2028, U+2029) never ends the field's line; any other control
// character (a tab) becomes a blank. The manager reads a field line up to its line
// break and splits it at its first "=", so a "=" in a value stays as it is. When
// `delimitador` is given (the manager's answer delimiter, e.g. "|"), each occurrence in
// the value becomes a blank too, so a value never adds a field to the manager's echo.
QString valorTx2(const QString& texto, const QString& delimitador = {});

// Appends one "NAME=VALUE" line per non-null column of `linha` except the last (the
// key column). A value of blanks only writes "NAME=".
void adicionarCamposTX2(QStringList& texto, const LinhaTx2& linha, const QString& delimitador = {});

// The import declaration of an item with its additions.
struct DeclaracaoImportacao {
  LinhaTx2 campos;
  QVector<LinhaTx2> adicoes;
};

struct ItemTx2 {
  LinhaTx2 campos;                         // the item statement's row
  std::optional<DeclaracaoImportacao> di;  // "DI" part
  std::optional<LinhaTx2> exportacao;      // export fields, directly in the item
  QVector<LinhaTx2> exportacaoIndireta;    // "ExportInd" parts, each in a "detExport"
  std::optional<QString> drawback;         // nDraw_I51
};

// The payment groups (YA, YB) and what decides them: the technical note "2020.006"
// version 1 in-force date for the NF-e's company, model and environment (absent: not
// known, never in force), the local day and the server's clock.
struct PagamentosTx2 {
  QVector<LinhaTx2> cartao;               // card payments of the sales order
  QVector<LinhaTx2> formas;               // the NF-e's payment forms, used without card payment
  std::optional<LinhaTx2> intermediador;  // the "YB" row (intermediary's CNPJ and profile)
  int tipoDocumento = 0;                  // tpNF: 0 entry, 1 exit
  std::optional<QDateTime> vigencia;      // in-force date of the technical note
  QDateTime agora;                        // the local clock ("today" of the card check)
  QDateTime servidor;                     // the database server's clock
  QString ambiente;  // the environment's text for the message ("Homologação")
};

// Everything the text of one NF-e is built from.
struct NFeTx2 {
  LinhaTx2 cabecalho;                  // header statement's row (ID_A03 ... key)
  QVector<LinhaTx2> referenciadas;     // "Nref" parts, in the statements' order
  std::optional<LinhaTx2> fatura;      // the invoice's billing block
  QVector<LinhaTx2> duplicatas;        // one billing block each, only with an invoice
  std::optional<LinhaTx2> exportacao;  // export fields, directly in the header
  std::optional<LinhaTx2> observacao;  // taxpayer observation fields, in the header
  QVector<LinhaTx2> autorizadosXml;    // "AUTXML" parts
  QVector<ItemTx2> itens;
  PagamentosTx2 pagamentos;
  QStringList email;    // the e-mail block's lines, written as they are
  QString delimitador;  // the manager's answer delimiter (see valorTx2)
};

// The text of one NF-e: "INCLUIR", the header's fields, the referenced documents, the
// billing blocks, the export and observation fields, the authorised parties, the items,
// the payments, the e-mail block, "SALVAR". Throws ErroTx2 for a header without access
// key, and for payment codes 16 to 19 before the technical note is in force.
QStringList gerarTX2NFe(const NFeTx2& nfe);

// The e-mail block of the text (adicionarEmailNFe): the addressee's billing addresses
// and the carrier's (each list joined by ","), the carrier's as a blind copy when both
// have some and as the addressee when only it has; then the subject with the number,
// the text and the PDF attachment. No address: no line at all.
QStringList linhasEmailNFe(const QStringList& destinatario, const QStringList& transportadora,
                           const QString& numero);

// The access key of the header row: ID_A03 without its "NFe" prefix (empty when absent).
QString chaveAcessoTx2(const LinhaTx2& cabecalho);

// The hash of the technical responsible's CSRT for the hashCSRT_ZD09 field: the SHA-1
// digest of the CSRT followed by the NF-e's access key, in Base64 (28 characters), as
// the layout's technical note on the technical responsible defines it. The CSRT itself
// never goes into the text.
QString hashCSRT(const QString& csrt, const QString& chaveAcesso);

// The payment parts appended to `texto` (which holds the header's fields): see
// gerarTX2NFe. May remove the header's indIntermed_B25c line.
void adicionarPagamentosNFe(QStringList& texto, const PagamentosTx2& pagamentos,
                            const QString& delimitador = {});

}  // namespace edocs::documents
