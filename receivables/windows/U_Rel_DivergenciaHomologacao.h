// The report of the homologation divergences of the session's last slip check: the
// company's logo and the report's title; the company, bank, agency, account and charge
// type of the pair as the heading of its rows; the value changed, its homologated and its
// current value a row; the product line, the user, the issue time and the page count at
// the foot.
#pragma once

#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "platform/reports/Report.h"

class TF_Rel_DivergenciaHomologacao {
 public:
  explicit TF_Rel_DivergenciaHomologacao(data::Session& s) : s_(s) {}

  // The report of the current divergences read into `q` (which must live while the
  // report does); a document without pages when none.
  reports::Report relatorio(data::Query& q);
  // Previews the report ("Divergências Homologação Boleto").
  void Pr_ImprimeDivergenciaHomologacao();

  static QString sqlDivergencias();

 private:
  data::Session& s_;
};
