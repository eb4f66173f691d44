// The collection files of bank 104: the remittance in CNAB240 (file header, one batch
// with a segment P and a segment Q a title, batch and file trailers) or CNAB400 (header,
// one detail a title, trailer) by the collection's layout, and the return in either
// layout by the length of its first record.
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

// By ACobranca.LayoutArquivo: CNAB240 or CNAB400 into Remessa (true); laOutro writes
// nothing and answers false.
bool GerarRemessa104(TqzCobranca& ACobranca, QStringList& Remessa);
// Reads the return's lines into the collection; true. A file that fails leaves the
// collection with no title and its file data as they were (LayoutArquivo set by the
// first record's length all the same).
bool LerRetorno104(TqzCobranca& ACobranca, const QStringList& Retorno);

// The same files as bytes: Remessa becomes the file's bytes (Latin-1, CRLF after every
// record); Retorno are the file's lines (cnab::linhasDe).
bool GerarArquivoRemessa104(TqzCobranca& ACobranca, QByteArray& Remessa);
// The same remittance written into `arquivo` record after record (a file written as it is
// made: cnab::gravarArquivo).
bool GravarArquivoRemessa104(TqzCobranca& ACobranca, cnab::Gravacao& arquivo);
bool LerArquivoRetorno104(TqzCobranca& ACobranca, const std::vector<QByteArrayView>& Retorno);

}  // namespace cobranca::arquivos
