#pragma once

// The database link "MASTER": a second database where part of the sales orders live,
// reached through dblink on the session's own connection (zorva.conexao_link).
//
// A statement for the other side is written once, with positional parameters ($1, $2...)
// as a local statement would have them, and run over the link by `sobreLink`: the values
// travel into the remote text through format() (%s for numbers, %L for texts), never as
// text spliced here.

#include <QString>
#include <QStringList>

namespace data {
class Session;
}

namespace caixas {

// "LOCAL" or "REMOTO": where an order lives.
enum class Link { Nenhum, Local, Remoto };
QString textoLink(Link l);

// The kind of a positional parameter of a statement sent over the link.
enum class Param { Numero, Texto };

// A local select that runs `sql` (a select with the parameters $1.. of the kinds given)
// on the master database and returns its rows with the columns `colunas`
// ("nome tipo, ..."), as a local select of the same parameters.
QString sobreLink(const QString& sql, const QList<Param>& params, const QString& colunas);
// A local select that runs the command `sql` on the master database and returns its
// status ("UPDATE 1"), with the same parameters.
QString comandoSobreLink(const QString& sql, const QList<Param>& params);

// A local select that calls the routine of the select `sql` ("SELECT pkg.routine($1)")
// on the master database, with the same parameters.
QString rotinaSobreLink(const QString& sql, const QList<Param>& params);

// Whether the link is configured in this database.
bool linkConfigurado(data::Session& s);

// A unit of work on the master database, inside the session's unit of work: begun on
// first use, prepared before the local commit and committed after it when the master
// takes prepared transactions (else committed right before the local commit). Rolled
// back by the destructor unless confirmed.
class UnidadeRemota {
 public:
  explicit UnidadeRemota(data::Session& s) : s_(s) {}
  UnidadeRemota(const UnidadeRemota&) = delete;
  UnidadeRemota& operator=(const UnidadeRemota&) = delete;
  ~UnidadeRemota() noexcept;

  // Starts the remote transaction (once).
  void inicia();
  bool iniciada() const { return iniciada_; }
  // First phase: the remote work is prepared (or, when the master does not take
  // prepared transactions, committed). Call before the local commit.
  void prepara();
  // Second phase, after the local commit. The name of a prepared transaction that
  // could not be committed is in the error raised.
  void confirma();

 private:
  data::Session& s_;
  bool iniciada_ = false;
  bool preparada_ = false;
  bool confirmada_ = false;
  QString gid_;
};

}  // namespace caixas
