/*
 * Keeps one shared set of partner calls; installing replaces all three, so they must be given
 * together.
 */
#include "edocs/hooks/ParceirosNFe.h"

namespace edocs {

namespace {
ParceirosNFe& instalados() {
  static ParceirosNFe p;
  return p;
}
}  // namespace

void InstalaParceirosNFe(ParceirosNFe p) { instalados() = std::move(p); }

const ParceirosNFe& ParceirosNFeInstalados() { return instalados(); }

}  // namespace edocs
