#include "calculation/compressors/modelle.hpp"

#include <string_view>

namespace vemora {
namespace {

struct Modelldaten {
    std::string_view nummer;  // with its leading blank
    double hubvolumen;
    double schadraum;
};

// Ordered by displacement, which the selection relies on; the model numbers of rows 8 and 9
// do not follow that order.
constexpr Modelldaten modelldaten[Verdichtermodelle::anzahl] = {
    {" 610", 6, 0.0504},
    {" 614", 7.53, 0.0403},
    {" 617", 9.05, 0.0336},
    {" 630", 11.6, 0.035},
    {" 633", 14.05, 0.035},
    {" 636", 16.55, 0.035},
    {" 650", 21.4, 0.0262},
    {" 656", 23.2, 0.035},
    {" 653", 25.4, 0.022},
    {" 659", 28.1, 0.035},
    {" 662", 33.1, 0.035},
    {" 671", 34.6, 0.0323},
    {" 674", 42.7, 0.0262},
    {" 677", 49.9, 0.022},
    {" 690", 59.5, 0.035},
    {" 693", 77, 0.0295},
    {" 696", 94.5, 0.024},
};

}  // namespace

void setzeVerdichterdaten(Verdichterzustand& verdichter) {
    for (int nr = 1; nr <= Verdichtermodelle::anzahl; ++nr) {
        verdichter.modelle[nr].hubvolumen = modelldaten[nr - 1].hubvolumen;
        verdichter.modelle[nr].schadraum = modelldaten[nr - 1].schadraum;
    }
}

void setzeTypenbezeichnungen(Verdichterzustand& verdichter) {
    for (int nr = 1; nr <= Verdichtermodelle::anzahl; ++nr) {
        auto& name = verdichter.modelle[nr].typenbezeichnung;
        name = verdichter.bauart;
        name += modelldaten[nr - 1].nummer;
    }
}

}  // namespace vemora
