// The refrigerant selector of the welcome form decoded: refrigerant and compressor line of
// every value, and nothing for values outside the list.
#include <gtest/gtest.h>

#include "common/types.hpp"

namespace vemora {
namespace {

// Walks every selector value from 0 to 10. Values 5 to 8 repeat the refrigerants of 1 to 4 on the
// semi-hermetic line, and 10 repeats 9.
TEST(Kaeltemittelauswahl, EveryValueNamesItsRefrigerantAndLine) {
    using K = Kaeltemittel;
    struct Fall {
        KaeltemittelAuswahl nr;
        K kaeltemittel;
        bool halbhermetisch;
    };
    const Fall faelle[] = {
        {0, K::nh3, false},
        {1, K::r134a, false},
        {2, K::r22, false},
        {3, K::r507, false},
        {4, K::r12, false},
        {5, K::r134a, true},
        {6, K::r22, true},
        {7, K::r507, true},
        {8, K::r12, true},
        {9, K::r407c, false},
        {10, K::r407c, true},
    };
    // The table's length is tied to hoechsteKaeltemittelAuswahl, so a new selector value without a
    // case here stops the build.
    static_assert(std::size(faelle) == hoechsteKaeltemittelAuswahl + 1);
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.nr);
        EXPECT_EQ(kaeltemittelVon(fall.nr), fall.kaeltemittel);
        EXPECT_EQ(istHalbhermetisch(fall.nr), fall.halbhermetisch);
        // Each listed value is exactly one of open or semi-hermetic.
        EXPECT_EQ(istOffen(fall.nr), !fall.halbhermetisch);
        EXPECT_EQ(istR407C(fall.nr), fall.kaeltemittel == K::r407c);
    }
    // -1 and 11 lie just outside 0 to 10; they are neither open nor semi-hermetic, and they name
    // no refrigerant.
    for (KaeltemittelAuswahl ausserhalb : {-1, 11}) {
        SCOPED_TRACE(ausserhalb);
        EXPECT_EQ(kaeltemittelVon(ausserhalb), std::nullopt);
        EXPECT_FALSE(istHalbhermetisch(ausserhalb));
        EXPECT_FALSE(istOffen(ausserhalb));
        EXPECT_FALSE(istKaeltemittel(ausserhalb, K::nh3));
    }
}

}  // namespace
}  // namespace vemora
