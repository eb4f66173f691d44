#pragma once

// The partners the module installs for the document manager's steps after an NF-e send
// or cancel (edocs/hooks/ParceirosNFe.h): the SOAP trip service's send and cancel, and
// the traceability send through the library of ZORVA_SAFETRACE_LIB.

#include "edocs/hooks/ParceirosNFe.h"

edocs::ParceirosNFe parceirosNFeIntegracoes();
