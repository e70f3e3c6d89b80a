#pragma once
// The fixed family of 17 compressor models: displacement, clearance and type names.
#include "common/verdichter.hpp"

namespace vemora {

// Writes displacement and clearance of all 17 models.
void setzeVerdichterdaten(Verdichterzustand& verdichter);
// Writes all 17 type names from the current design code `bauart`.
void setzeTypenbezeichnungen(Verdichterzustand& verdichter);

}  // namespace vemora
