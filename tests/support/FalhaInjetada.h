// A write made to fail in the database, to see what a save leaves behind when one of
// its statements fails: a trigger on the table that raises "falha injetada" for the
// rows that meet the condition (over NEW and OLD), either as the statement runs or,
// deferred, at COMMIT. Dropped with the object.
#pragma once

#include <QString>

#include "tests/support/TestDatabase.h"

class FalhaInjetada {
 public:
  enum class Quando { NaEscrita, NoCommit };
  // One row of a table of faults: its name, where it is injected and when it fires.
  struct Caso {
    const char* caso;
    const char* tabela;
    const char* operacao;
    Quando quando;
  };

  // `operacao`: INSERT, UPDATE or DELETE; `condicao`: a condition of a trigger's WHEN.
  FalhaInjetada(testing_support::TestDatabase& db, const QString& tabela, const QString& operacao,
                const QString& condicao = QStringLiteral("true"), Quando quando = Quando::NaEscrita)
      : db_(db), tabela_(tabela) {
    const QString gatilho =
        quando == Quando::NaEscrita
            ? QStringLiteral("CREATE TRIGGER falha_injetada BEFORE %1 ON %2 FOR EACH ROW")
            : QStringLiteral(
                  "CREATE CONSTRAINT TRIGGER falha_injetada AFTER %1 ON %2 DEFERRABLE INITIALLY "
                  "DEFERRED FOR EACH ROW");
    db_.exec(
        QStringLiteral(
            "CREATE OR REPLACE FUNCTION zorva_fin.falha_injetada() RETURNS trigger LANGUAGE "
            "plpgsql AS $$ BEGIN RAISE EXCEPTION 'falha injetada em % (%)', TG_TABLE_NAME, "
            "TG_OP; END $$; ") +
        gatilho.arg(operacao, tabela) +
        QStringLiteral(" WHEN (%1) EXECUTE FUNCTION zorva_fin.falha_injetada()").arg(condicao));
  }
  ~FalhaInjetada() {
    db_.exec(QStringLiteral("DROP TRIGGER IF EXISTS falha_injetada ON %1").arg(tabela_));
  }
  FalhaInjetada(const FalhaInjetada&) = delete;
  FalhaInjetada& operator=(const FalhaInjetada&) = delete;

  static QString texto() { return QStringLiteral("falha injetada"); }

 private:
  testing_support::TestDatabase& db_;
  QString tabela_;
};
