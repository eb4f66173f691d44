/*
 * Lists the rule sets of the library's banks and holds what several of them share: check digits,
 * free fields, field widths and file operations. Within a group the free field and the width list
 * must agree, because a field longer than its width would lose its leftmost digits in the bar
 * code. The two functions that set file operations fill the members with callables, so a bank
 * using them still counts as publishing remittance and return.
 */
#include "bank_slips/rules/Bancos.h"

namespace cobranca {

std::vector<const TqzRegrasBanco*> BancosDaBiblioteca() {
  // The order in which the library has always registered them.
  return {&RegrasBanco707(), &RegrasBanco237(), &RegrasBanco001(), &RegrasBanco004(),
          &RegrasBanco275(), &RegrasBanco356(), &RegrasBanco033(), &RegrasBanco341(),
          &RegrasBanco453(), &RegrasBanco422(), &RegrasBanco399(), &RegrasBanco479(),
          &RegrasBanco409(), &RegrasBanco347(), &RegrasBanco653(), &RegrasBanco745(),
          &RegrasBanco748(), &RegrasBanco756(), &RegrasBanco104(), &RegrasBanco246(),
          &RegrasBanco212(), &RegrasBanco643(), &RegrasBanco224(), &RegrasBanco021(),
          &RegrasBanco604(), &RegrasBanco329(), &RegrasBanco457()};
}

namespace bancos {

void ArquivosIndisponiveis(TqzRegrasBanco& r, const QString& codigo, const QString& nome,
                           bool retornoComTextoDeRemessa) {
  // Code and name are captured by value, since the callable outlives the arguments of this call.
  r.GerarRemessa = [codigo, nome](TqzCobranca&, QStringList&) -> bool {
    throw ErroCobranca(MensagemRemessaIndisponivel(codigo, nome));
  };
  r.LerRetorno = [codigo, nome, retornoComTextoDeRemessa](TqzCobranca&,
                                                          const QStringList&) -> bool {
    throw ErroCobranca(
        retornoComTextoDeRemessa
            ? QStringLiteral(
                  "Processamento de arquivo remessa não está disponível para o banco %1 - %2")
                  .arg(codigo, nome)
            : MensagemRetornoIndisponivel(codigo, nome));
  };
}

// Two indexes close in from the ends: "  12 " gives i = 2, j = 4 and so "12". An all-blank text
// ends with i equal to j and gives an empty one.
QString Aparar(const QString& s) {
  qsizetype i = 0, j = s.size();
  while (i < j && s[i].unicode() <= 32) ++i;
  while (j > i && s[j - 1].unicode() <= 32) --j;
  return s.mid(i, j - i);
}

// Remainders 0 and 1 are taken apart because 11 - r would give 11 and 10, two characters where one
// is printed; remainder 2 gives "9" and 10 gives "1".
QString DigitoRestoP(const QString& x) {
  const int r = Modulo11(x, 7, true).toInt();
  if (r == 1) return QStringLiteral("P");
  if (r == 0) return QStringLiteral("0");
  return QString::number(11 - r);
}

QString DigitoGrupo212(const TqzTitulo& t) {
  return Modulo10(Ag(t) + F(t.Carteira, 3) + F(t.NossoNumero, 10));
}
// 4 + 3 + 7 + 10 digits and the check digit make the 25 of the free field. The agreement is not
// part of what the digit covers.
QString CampoLivreGrupo212(const TqzTitulo& t) {
  return Ag(t) + F(t.Carteira, 3) + F(t.Cedente.CodigoConvenio, 7) + F(t.NossoNumero, 10) +
         DigitoGrupo212(t);
}
Limites LimitesGrupo212(const TqzTitulo& t) {
  return {LimAgencia(t, 4), LimCarteira(t, 3), LimConvenio(t, 7), LimNossoNumero(t, 10)};
}

QString DigitoGrupo329(const TqzTitulo& t) {
  return DigitoRestoP(F(t.Carteira, 2) + F(t.NossoNumero, 11));
}
// 4 + 2 + 11 + 7 and a closing zero make 25; the group's check digit is not in it.
QString CampoLivreGrupo329(const TqzTitulo& t) {
  return Ag(t) + F(t.Carteira, 2) + F(t.NossoNumero, 11) + F(Conta(t).NumeroConta, 7) + u'0';
}
Limites LimitesGrupo329(const TqzTitulo& t) {
  return {LimAgencia(t, 4), LimCarteira(t, 2), LimNossoNumero(t, 11), LimConta(t, 7)};
}

QString DigitoGrupo275(const TqzTitulo& t) {
  return Modulo10(F(t.NossoNumero, 15) + Ag(t) + F(Conta(t).NumeroConta, 7));
}

void ArquivosSemEfeito(TqzRegrasBanco& r) {
  r.GerarRemessa = [](TqzCobranca&, QStringList&) { return false; };
  r.LerRetorno = [](TqzCobranca&, const QStringList&) { return false; };
}

}  // namespace bancos
}  // namespace cobranca
