// The reclassification webhook as undoing a load's invoicing posts it: the load's "FAT"
// document with operation "D", the webhook's status word asked for.
#pragma once

#include <QString>

namespace data {
class Session;
}

QString PostaReclassificacaoCarga(data::Session& sessao, qlonglong romaneio);
