// The duplicate report: for the outgoing invoices under zorva.clausula_in key 8, each
// duplicate (receivable title) on an A4 page of its own in two identical copies, "1ª Via"
// and "2ª Via": the issuing company with its logo, the "F A T U R A" and
// "D U P L I C A T A" boxes (invoice number and total, duplicate number, value and due
// date), the discount, the payer, the value in words, the payer's acknowledgement and the
// acceptance and signature lines.
#pragma once

#include <QString>

#include "platform/reports/Report.h"

namespace data {
class DataSet;
}

namespace recebiveis {

// Q_Duplicata: the titles related to each invoice of key 8 (of the companies the user
// may see) with the title's value; for relations that name only the invoice's order, the
// order's titles with the invoice's total as the duplicate's value. Ordered by payer,
// invoice number and due date.
QString SqlDuplicata();

// ppRpDuplicata over the rows of Q_Duplicata (the data set must live while the report
// does); a report without pages when there are no rows.
reports::Report RelatorioDuplicata(const data::DataSet* duplicatas);

}  // namespace recebiveis
