#pragma once

// The manifest page's e-mails of the document manager (edocs/rules/EmailsRomaneio.h): the
// carriers' lists, then the customers' expedition files.

namespace expedicao {

void InstalaEmailsRomaneio();

}  // namespace expedicao
