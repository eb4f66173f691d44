// The CNAB400 collection files of banks 341 and 653, which share one layout: the
// remittance (header, one detail a title, trailer) and the return. The two banks differ
// only in the code they check and the name their messages give.
#pragma once

#include "bank_slips/rules/qzCobranca.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>
#include <vector>

namespace cnab {
class Gravacao;
}

namespace cobranca::arquivos {

// Empties Remessa and fills it with the remittance of the collection's titles; true.
bool GerarRemessa341(TqzCobranca& ACobranca, QStringList& Remessa);
bool GerarRemessa653(TqzCobranca& ACobranca, QStringList& Remessa);
// Reads the return's lines into the collection's file data and titles; true. A file that
// fails leaves the collection with no title and its file data as they were.
bool LerRetorno341(TqzCobranca& ACobranca, const QStringList& Retorno);
bool LerRetorno653(TqzCobranca& ACobranca, const QStringList& Retorno);

// The same files as bytes: Remessa becomes the file's bytes (Latin-1, CRLF after every
// record); Retorno are the file's lines (cnab::linhasDe).
bool GerarArquivoRemessa341(TqzCobranca& ACobranca, QByteArray& Remessa);
bool GerarArquivoRemessa653(TqzCobranca& ACobranca, QByteArray& Remessa);
// The same remittance written into `arquivo` record after record (a file written as it is
// made: cnab::gravarArquivo).
bool GravarArquivoRemessa341(TqzCobranca& ACobranca, cnab::Gravacao& arquivo);
bool GravarArquivoRemessa653(TqzCobranca& ACobranca, cnab::Gravacao& arquivo);
bool LerArquivoRetorno341(TqzCobranca& ACobranca, const std::vector<QByteArrayView>& Retorno);
bool LerArquivoRetorno653(TqzCobranca& ACobranca, const std::vector<QByteArrayView>& Retorno);

}  // namespace cobranca::arquivos
