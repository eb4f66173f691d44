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

inline const TqzContaBancaria& Conta(const TqzTitulo& t) { return *t.Cedente.ContaBancaria; }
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
// The remittance writer and the return reader of a bank that has its files (104, 341,
// 653), on texts and on bytes: the files' unit hands them in where the bank's rules are
// set up.
inline void ArquivosCnab(TqzRegrasBanco& r, decltype(TqzRegrasBanco::GerarRemessa) gerar,
                         decltype(TqzRegrasBanco::LerRetorno) ler,
                         decltype(TqzRegrasBanco::GravarArquivoRemessa) gerarBytes,
                         decltype(TqzRegrasBanco::LerArquivoRetorno) lerBytes) {
  r.GerarRemessa = std::move(gerar);
  r.LerRetorno = std::move(ler);
  r.GravarArquivoRemessa = std::move(gerarBytes);
  r.LerArquivoRetorno = std::move(lerBytes);
}

// Delphi's Trim: every character up to the blank goes at both ends.
QString Aparar(const QString& s);
// The bank-use text F(UsoBanco, n) when UsoBanco is not blank; otherwise it stays as passed.
inline void UsoBancoFormatado(const TqzTitulo& t, int n, QString& AUsoBanco) {
  if (!Aparar(Conta(t).UsoBanco).isEmpty()) AUsoBanco = F(Conta(t).UsoBanco, n);
}
// The remainder r of R11(x, 7) as banks 237, 329 and 457 print it: 1 "P", 0 "0", else 11 - r.
QString DigitoRestoP(const QString& x);
// F(ced, 7), or F(ced, its own length) when the code has 8 characters or more.
inline QString CedenteMinimo7(const TqzTitulo& t) {
  const QString& c = t.Cedente.CodigoCedente;
  return F(c, std::max<int>(7, int(c.size())));
}

using Limites = std::vector<TLimiteCampo>;
inline TLimiteCampo LimNossoNumero(const TqzTitulo& t, int n) {
  return {QStringLiteral("o nosso número"), t.NossoNumero, n};
}
inline TLimiteCampo LimAgencia(const TqzTitulo& t, int n) {
  return {QStringLiteral("a agência"), Conta(t).CodigoAgencia, n};
}
inline TLimiteCampo LimConta(const TqzTitulo& t, int n) {
  return {QStringLiteral("a conta"), Conta(t).NumeroConta, n};
}
inline TLimiteCampo LimCedente(const TqzTitulo& t, int n) {
  return {QStringLiteral("o código do cedente"), t.Cedente.CodigoCedente, n};
}
inline TLimiteCampo LimCarteira(const TqzTitulo& t, int n) {
  return {QStringLiteral("a carteira"), t.Carteira, n};
}
inline TLimiteCampo LimConvenio(const TqzTitulo& t, int n) {
  return {QStringLiteral("o convênio"), t.Cedente.CodigoConvenio, n};
}
inline TLimiteCampo LimDigitoAgencia(const TqzTitulo& t, int n) {
  return {QStringLiteral("o dígito da agência"), Conta(t).DigitoAgencia, n};
}
inline TLimiteCampo LimDigitoCedente(const TqzTitulo& t, int n) {
  return {QStringLiteral("o dígito do código do cedente"), t.Cedente.DigitoCodigoCedente, n};
}
inline TLimiteCampo LimTipoConta(const TqzTitulo& t, int n) {
  return {QStringLiteral("o tipo da conta"), Conta(t).TipoConta, n};
}

// Banks 212, 224, 246, 604, 643 and 707: one digit, one free field, one set of widths.
QString DigitoGrupo212(const TqzTitulo& t);
QString CampoLivreGrupo212(const TqzTitulo& t);
Limites LimitesGrupo212(const TqzTitulo& t);
// Banks 329 and 457.
QString DigitoGrupo329(const TqzTitulo& t);
QString CampoLivreGrupo329(const TqzTitulo& t);
Limites LimitesGrupo329(const TqzTitulo& t);
// Banks 275 and 356: the digit.
QString DigitoGrupo275(const TqzTitulo& t);

// The species most banks print.
inline void EspecieDM(QString& AEspecieDocumento) { AEspecieDocumento = QStringLiteral("DM"); }

}  // namespace bancos
}  // namespace cobranca
