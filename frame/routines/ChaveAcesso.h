// Check of a typed NF-e access key (44 digits, national NF-e layout) against the
// invoice data typed in the window.
#pragma once

#include <QDateTime>
#include <QString>

// Checks the key's check digit and compares the fields it encodes (state,
// year and month of issue, issuer's CNPJ/CPF, model, series, number) with the
// given data. `mensagem` receives every divergence, one per line; an empty
// message means the key is accepted. A key that is not 44 characters, or whose
// first 43 characters are not all digits, is refused by its own message and
// nothing else is checked. `cnpjAlternativo` is a second accepted issuer number
// (may be empty).
void ValidaChaveAcesso(const QString& chave, int estado, const QString& cnpj,
                       const QDateTime& emissao, int modelo, int serie, int numero,
                       const QString& cnpjAlternativo, QString& mensagem);
