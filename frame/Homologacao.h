#pragma once

#include <QString>

// Whether printing bank slips is homologated for a bank account and charge type: a
// row of zorva_fin.homologacao_boleto for the pair. Without one the user is warned
// (".:: Advertência ::.") and the answer is false. Whether the row is marked
// homologado is not looked at here. Database errors go through to the caller.
bool VerificaHomologacaoBoleto(const QString& textoConta, double sequencialContaCorrente,
                               double idEspecieCobranca);

// The charge-type id as the warning shows it: rounded, at least five digits.
QString FormataEspecieCobranca(double idEspecieCobranca);
