#pragma once

// The resolve of NF-e left in processing, the consultation of one NF-e by its key and
// its discard at the manager: their runs are declared in OperacoesNFe.h.

#include "edocs/rules/OperacoesNFe.h"
