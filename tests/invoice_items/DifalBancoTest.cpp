// The DIFAL base and value of the database package (pkg_item_entrada) against the C++
// item-tax engine: the item editor may compute through either, so both must give the
// same cents and refuse the same rates with the same message.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/TestDatabase.h"
#include "invoice_items/rules/TributacaoItem.h"

using namespace tributacao;

namespace {

std::string texto(money::Money v) { return v.text().toStdString(); }

std::string texto(money::Rate a) {
  const qint64 d = a.units() < 0 ? -a.units() : a.units();
  char buf[48];
  std::snprintf(buf, sizeof buf, "%s%lld.%04lld", a.units() < 0 ? "-" : "",
                static_cast<long long>(d / 10000), static_cast<long long>(d % 10000));
  return buf;
}

// A result of either side: the cents, or the message of the refusal.
struct Resultado {
  std::optional<qint64> centavos;
  std::string erro;
  bool operator==(const Resultado&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Resultado& r) {
  if (r.centavos) return os << *r.centavos << " cents";
  return os << "error \"" << r.erro << "\"";
}

// "-1073.17" as cents, exactly (the results have two decimals at most).
qint64 centavos(const std::string& t) {
  const bool negativo = !t.empty() && t[0] == '-';
  const std::string s = negativo ? t.substr(1) : t;
  const auto ponto = s.find('.');
  std::string frac = ponto == std::string::npos ? "" : s.substr(ponto + 1);
  frac.resize(2, '0');
  const qint64 c = std::stoll(s.substr(0, ponto)) * 100 + std::stoll(frac);
  return negativo ? -c : c;
}

// SELECT sql with the parameters as text; NULL for a null pointer.
Resultado banco(PGconn* c, const char* sql, const std::vector<std::optional<std::string>>& ps) {
  std::vector<const char*> valores;
  for (const auto& p : ps) valores.push_back(p ? p->c_str() : nullptr);
  PGresult* r =
      PQexecParams(c, sql, int(valores.size()), nullptr, valores.data(), nullptr, nullptr, 0);
  Resultado out;
  if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1 && !PQgetisnull(r, 0, 0)) {
    out.centavos = centavos(PQgetvalue(r, 0, 0));
  } else if (PQresultStatus(r) == PGRES_FATAL_ERROR) {
    const char* m = PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY);
    out.erro = m ? m : "";
  } else {
    out.erro = "<no value>";
  }
  PQclear(r);
  return out;
}

template <typename F>
Resultado cpp(F f) {
  try {
    return Resultado{f().cents(), {}};
  } catch (const ErroTributacao& e) {
    return Resultado{std::nullopt, e.what()};
  }
}

struct Caso {
  const char* forma;
  qint64 mercadoria;                    // cents
  qint64 origem, interna, diferencial;  // ten-thousandths of a percent
  bool libera;
  qint64 baseAtual;  // cents
};

}  // namespace

TEST(DifalBanco, PackageAndEngineGiveTheSameBaseValueAndRefusals) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  PGconn* c = db.conn();
  PGresult* r = PQexec(c, "SET ROLE zorva_user");
  PQclear(r);

  std::vector<Caso> casos = {
      // the worked example
      {"U", 100000, 120000, 180000, 60000, false, 0},
      {"D", 100000, 120000, 180000, 60000, false, 0},
      // forms other than U are the double base; blanks around U are ignored
      {"", 100000, 70000, 180000, 110000, false, 0},
      {" U ", 100000, 70000, 180000, 110000, false, 0},
      // halves of a cent: 0.05 x 10 % and 0.15 x 10 % (away from zero)
      {"U", 5, 0, 100000, 100000, false, 0},
      {"U", 15, 0, 100000, 100000, false, 0},
      {"D", 12345, 40000, 175000, 135000, false, 0},
      // a released base comes back as given (even with rates that would be refused)
      {"D", 100000, 120000, 180000, 60000, true, 99999},
      {"D", 100000, -10000, 1000000, 60000, true, 123},
      // zero and negative goods (a return adjusts with negative amounts)
      {"D", 0, 120000, 180000, 60000, false, 0},
      {"D", -100000, 120000, 180000, 60000, false, 0},
      // refusals
      {"D", 100000, 120000, 1000000, 60000, false, 0},
      {"U", 100000, 120000, 1200000, 60000, false, 0},
      {"D", 100000, -10000, 180000, 60000, false, 0},
      {"U", 100000, 120000, 180000, -60000, false, 0},
      {"D", 100000, 120000, -10, 60000, false, 0},
      // an internal rate just below 100 %
      {"D", 100000, 120000, 999999, 60000, false, 0},
  };
  // A sweep of usual amounts and rates, both forms.
  for (const char* forma : {"U", "D"})
    for (qint64 m : {1, 99, 100001, 3333333, 98765432})
      for (qint64 o : {0, 40000, 70000, 120000})
        for (qint64 i : {70000, 170000, 175000, 205000, 250000})
          casos.push_back({forma, m, o, i, i > o ? i - o : o - i, false, 0});

  const char* sqlBase =
      "SELECT pkg_item_entrada.calcula_base_dif_aliquota($1, $2, $3, $4, $5, $6, $7)";
  const char* sqlValor =
      "SELECT pkg_item_entrada.calcula_valor_dif_aliquota($1, $2, $3, $4, $5, $6)";
  for (const auto& k : casos) {
    const money::Money m{k.mercadoria}, atual{k.baseAtual};
    const money::Rate o{k.origem}, i{k.interna}, d{k.diferencial};
    SCOPED_TRACE(std::string("form '") + k.forma + "' m " + texto(m) + " orig " + texto(o) +
                 " int " + texto(i) + " diff " + texto(d) + (k.libera ? " released" : ""));
    const Resultado base = cpp([&] {
      return CalculaBaseDifal(QString::fromLatin1(k.forma), m, d, o, i, k.libera, atual);
    });
    EXPECT_EQ(banco(c, sqlBase,
                    {k.forma, texto(m), texto(d), texto(o), texto(i), k.libera ? "1" : "0",
                     texto(atual)}),
              base);
    // The value over the base just computed (or over the typed base when refused).
    const money::Money sobre = base.centavos ? money::Money{*base.centavos} : atual;
    const Resultado valor =
        cpp([&] { return CalculaValorDifal(QString::fromLatin1(k.forma), m, d, o, i, sobre); });
    EXPECT_EQ(banco(c, sqlValor, {k.forma, texto(m), texto(sobre), texto(d), texto(i), texto(o)}),
              valor);
  }
}

TEST(DifalBanco, WorkedExampleAndNullsAsTheClientSendsThem) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  const QString sql = QStringLiteral(
      "SELECT pkg_item_entrada.calcula_base_dif_aliquota(f, 1000, 6, 12, 18, 0, NULL) || '|' ||"
      " pkg_item_entrada.calcula_valor_dif_aliquota(f, 1000,"
      "   pkg_item_entrada.calcula_base_dif_aliquota(f, 1000, 6, 12, 18, 0, NULL), 6, 18, 12)"
      " FROM (VALUES ('%1')) v (f)");
  EXPECT_EQ(db.scalar(sql.arg("U")), "1000.00|60.00");
  EXPECT_EQ(db.scalar(sql.arg("D")), "1073.17|73.17");
  // a released base with no base typed stays null; null rates and goods read as 0
  EXPECT_EQ(db.scalar("SELECT coalesce(pkg_item_entrada.calcula_base_dif_aliquota("
                      "'D', 1000, 6, 12, 18, 1, NULL)::text, 'null')"),
            "null");
  EXPECT_EQ(db.scalar("SELECT pkg_item_entrada.calcula_base_dif_aliquota('D', NULL, NULL, NULL,"
                      " NULL, NULL, NULL) || '|' || pkg_item_entrada.calcula_valor_dif_aliquota("
                      "'U', 1000, 1000, NULL, NULL, NULL)"),
            "0.00|0.00");
}
