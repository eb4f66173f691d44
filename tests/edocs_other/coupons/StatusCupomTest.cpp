#include <gtest/gtest.h>

#include "edocs_other/coupons/GerenciadorCupons.h"
