// What the bank units share: the list of the library's banks in their order of
// registration, each bank's rules, and the small pieces their tables are written with.
#pragma once

#include "bank_slips/rules/RegrasBanco.h"
#include "bank_slips/rules/qzCobranca.h"

#include <vector>

namespace cobranca {

// The 27 banks, in the order the library registers them.
std::vector<const TqzRegrasBanco*> BancosDaBiblioteca();

const TqzRegrasBanco& RegrasBanco001();
const TqzRegrasBanco& RegrasBanco004();
const TqzRegrasBanco& RegrasBanco021();
const TqzRegrasBanco& RegrasBanco033();
const TqzRegrasBanco& RegrasBanco104();
const TqzRegrasBanco& RegrasBanco212();
const TqzRegrasBanco& RegrasBanco224();
const TqzRegrasBanco& RegrasBanco237();
const TqzRegrasBanco& RegrasBanco246();
const TqzRegrasBanco& RegrasBanco275();
const TqzRegrasBanco& RegrasBanco329();
const TqzRegrasBanco& RegrasBanco341();
const TqzRegrasBanco& RegrasBanco347();
const TqzRegrasBanco& RegrasBanco356();
const TqzRegrasBanco& RegrasBanco399();
const TqzRegrasBanco& RegrasBanco409();
const TqzRegrasBanco& RegrasBanco422();
const TqzRegrasBanco& RegrasBanco453();
const TqzRegrasBanco& RegrasBanco457();
const TqzRegrasBanco& RegrasBanco479();
const TqzRegrasBanco& RegrasBanco604();
const TqzRegrasBanco& RegrasBanco643();
const TqzRegrasBanco& RegrasBanco653();
const TqzRegrasBanco& RegrasBanco707();
const TqzRegrasBanco& RegrasBanco745();
const TqzRegrasBanco& RegrasBanco748();
const TqzRegrasBanco& RegrasBanco756();

namespace bancos {

// F(x, n, left): left-aligned, zero-filled on the right.
inline QString Fe(const QString& x, int n) { return Formatar(x, n, true, u'0'); }
// Blank-filled, right- and left-aligned.
inline QString Fb(const QString& x, int n) { return Formatar(x, n, false, u' '); }
inline QString Feb(const QString& x, int n) { return Formatar(x, n, true, u' '); }

inline const TqzContaBancaria& Conta(const TqzTitulo& t) { return t.Cedente.ContaBancaria; }
// ag: the agency in four digits.
inline QString Ag(const TqzTitulo& t) { return F(Conta(t).CodigoAgencia, 4); }
// The two-digit year of today.
inline QString Ano2(const QDate& hoje) {
  return QStringLiteral("%1").arg(hoje.year() % 100, 2, 10, QLatin1Char('0'));
}

// The remittance and the return raise "not available" with this code and name; the
// return's text can be worded as the remittance's (banks 347 and 604).
void ArquivosIndisponiveis(TqzRegrasBanco& r, const QString& codigo, const QString& nome,
                           bool retornoComTextoDeRemessa = false);
// The remittance and the return do nothing and answer false.
void ArquivosSemEfeito(TqzRegrasBanco& r);

// The species most banks print.
inline void EspecieDM(QString& AEspecieDocumento) { AEspecieDocumento = QStringLiteral("DM"); }

}  // namespace bancos
}  // namespace cobranca
