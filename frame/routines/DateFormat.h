#pragma once

namespace frame {

// Short date format of the library's texts (dd/mm/yyyy).
inline constexpr const char* ShortDateFormat = "dd/MM/yyyy";

}  // namespace frame
