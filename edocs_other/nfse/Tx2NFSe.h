#pragma once

// The RPS (provisional service receipt) of a service invoice in the emission manager's
// TX2 text: the standard layout ("INCLUIRRPS" … "SALVARRPS" with the TecnoNFSe keys) and
// the one city-specific layout of TAMBARU (the RPS, its bills when it has more than one
// receivable title, one "INCLUIRSERVICO" group per service), the printing data of its
// receivable titles, the printer line and the e-mail lines.
//
// Values are written as the manager reads them whatever the machine's locale: dates as
// dd/mm/yyyy, amounts with two decimals and rates and quantities as they are, with a
// decimal point.

#include <QString>
#include <QStringList>

namespace data {
class Session;
}

namespace nfse {

// The company's city takes the TAMBARU layout: its name, trimmed, in any case (the
// statements compare it upper-cased too, so both always agree).
bool cidadeTambaru(const QString& cidade);

// "NumeroFatura=…|ValorTotalLiquido=…|DataVencimentoFatura=…|PrestacaoServ=xxxxx|
// ValorExtenso=…|EndCobranca=…" of the invoice's receivable titles (the first billing
// address's when they have several); a single blank when the invoice has none.
QString dadosImpressaoNFSe(data::Session& s, double id_nota_fiscal);

// The printer line: "IMPRESSORA=" + the user's preferred printer when the user has a
// preference that uses the manager's printing and the window's printer choice is not the
// manager's default (its first item); otherwise none.
QStringList linhaImpressoraNFSe(data::Session& s, bool impressoraPadraoEscolhida);

// The e-mail lines: the addressee's and the carrier's billing addresses (joined by ";"),
// the subject and the text; none when neither has an address.
QStringList linhasEmailNFSe(data::Session& s, double id_nota_fiscal);

// The RPS text of one invoice. Throws ErroEdoc when the invoice has no RPS row (no
// outgoing note, or a city the layout does not serve).
QStringList gerarTextoNFSe(data::Session& s, double id_nota_fiscal, const QString& cidade,
                           bool impressoraPadraoEscolhida);

}  // namespace nfse
