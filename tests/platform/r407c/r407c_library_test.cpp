// The refrigerant-property library: the equation of state against the values published with
// it, the exported routines as the calculation calls them, and every way they refuse a state.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/r407c/aserep32.h"
#include "platform/r407c/equation.hpp"

namespace fs = std::filesystem;
using namespace vemora::r407c;

namespace {

// This data file is read from the source tree. The library tests load the built copies under
// VEMORA_BIN_DIR/REFLIBS instead.
const std::string dataFile = VEMORA_SOURCE_DIR "/platform/r407c/REFLIBS/R407C.fld";

// Returns the whole file as text; this is the good text that each malformed case edits.
std::string dataFileText() {
    std::ifstream in(dataFile);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Parses the file and builds the equation from it; a malformed file makes readFluidData throw
// PropertyError.
EquationOfState equation() {
    std::ifstream in(dataFile);
    return EquationOfState(readFluidData(in, dataFile));
}

// Half a unit of the last digit of a published value given as text.
double halfDigit(const std::string& value) {
    // For example, "1.2507" has four digits after the point and gives 5e-5, while "25" has none
    // and gives 0.5.
    const auto point = value.find('.');
    const int digits = point == std::string::npos ? 0 : static_cast<int>(value.size() - point - 1);
    return 0.5 * std::pow(10.0, -digits);
}

TEST(R407CEquation, ReproducesThePublishedCheckValues) {
    const EquationOfState g = equation();
    const double T = 300;
    const auto ideal = g.properties(T, 1e-7);  // the ideal-gas limit
    // Densities are in mol/m³ and pressures in Pa, as the /1000 and /1e6 conversions in the cases
    // show. Each saturated density is taken at the matching bubble or dew pressure.
    const double pBubble = g.bubblePressure(T), rhoBubble = g.liquidDensity(T, pBubble);
    const double pDew = g.dewPressure(T), rhoDew = g.vapourDensity(T, pDew);
    const auto bubble = g.properties(T, rhoBubble);
    const auto dew = g.properties(T, rhoDew);
    // 16000 mol/m³ is the 16 mol/dm³ named in the case labels.
    const auto dense = g.properties(250, 16000);

    struct Case {
        const char* state;
        double computed;
        std::string published;
    };
    const Case cases[] = {
        {"ideal gas cv", ideal.cv, "62.631"},
        {"ideal gas cp", ideal.cp, "70.945"},
        {"ideal gas w", ideal.w, "181.04"},
        {"bubble p MPa", pBubble / 1e6, "1.2507"},
        {"bubble rho mol/dm3", rhoBubble / 1000, "13.1023"},
        {"bubble cv", bubble.cv, "78.624"},
        {"bubble cp", bubble.cp, "133.31"},
        {"bubble w", bubble.w, "458.46"},
        {"dew p MPa", pDew / 1e6, "1.0757"},
        {"dew rho mol/dm3", rhoDew / 1000, "0.5367"},
        {"dew cv", dew.cv, "74.027"},
        {"dew cp", dew.cp, "99.203"},
        {"dew w", dew.w, "154.41"},
        {"250 K 16 mol/dm3 p MPa", dense.p / 1e6, "25.372"},
        {"250 K 16 mol/dm3 cv", dense.cv, "74.065"},
        {"250 K 16 mol/dm3 cp", dense.cp, "110.74"},
        {"250 K 16 mol/dm3 w", dense.w, "851.38"},
    };
    // Each value must agree with its published text within half a unit of its last digit. For
    // example, the bubble pressure must lie within 1.2507 ± 0.00005 MPa.
    for (const auto& f : cases)
        EXPECT_NEAR(f.computed, std::stod(f.published), halfDigit(f.published)) << f.state;
}

TEST(R407CEquation, BubbleLiquidAtZeroCelsiusIsTheReferenceState) {
    const EquationOfState g = equation();
    const double T = 273.15, M = g.data().molarMass;
    // h and s are molar; dividing by the molar mass in kg/mol and by 1000 gives kJ/kg and
    // kJ/(kg·K).
    const auto e = g.properties(T, g.liquidDensity(T, g.bubblePressure(T)));
    EXPECT_NEAR(e.h / M / 1000, 200.0, 1e-3);
    EXPECT_NEAR(e.s / M / 1000, 1.0, 1e-5);
}

// The data-file reader refuses every malformed variant of the real file.
TEST(R407CDataFile, MalformedFilesAreRefusedWithTheirLine) {
    const std::string good = dataFileText();
    // The expectation flags a case whose old text no longer occurs in the file, since such a case
    // would not test what its label says.
    auto replaced = [&](const std::string& oldText, const std::string& next) {
        std::string t = good;
        const auto k = t.find(oldText);
        EXPECT_NE(k, std::string::npos) << oldText;
        return t.replace(k, oldText.size(), next);
    };
    struct Case {
        const char* error;
        std::string text;
    };
    const Case cases[] = {
        {"unknown keyword", replaced("molar_mass", "molar_masss")},
        {"missing keyword", replaced("gas_constant 8.314472", "")},
        {"not a number", replaced("ideal_lead 2.13194", "ideal_lead 2,13194")},
        {"not finite", replaced("ideal_log_tau -1.0", "ideal_log_tau nan")},
        {"too few numbers", replaced("residual 1.0588 0.241 1 0", "residual 1.0588 0.241 1")},
        {"too many numbers", replaced("residual 1.0588 0.241 1 0", "residual 1.0588 0.241 1 0 7")},
        {"fractional exponent", replaced("residual 1.0588 0.241 1 0", "residual 1.0588 0.241 1.5 0")},
        {"repeated keyword", good + "fluid R407C\n"},
        {"negative molar mass", replaced("molar_mass 0.0862036", "molar_mass -0.0862036")},
        {"empty range", replaced("limits 200.0 500.0", "limits 400.0 300.0")},
        {"empty file", ""},
    };
    // Reaching the line after the read means the variant was accepted. A refusal must be of kind
    // fileMalformed and name the given file in its message.
    for (const auto& f : cases) {
        std::istringstream in(f.text);
        try {
            readFluidData(in, "R407C.fld");
            ADD_FAILURE() << f.error << ": accepted";
        } catch (const PropertyError& e) {
            EXPECT_EQ(e.kind(), ErrorKind::fileMalformed) << f.error;
            EXPECT_NE(std::string(e.what()).find("R407C.fld"), std::string::npos) << f.error;
        }
    }
}

// The shared library as the program loads it: by name from the program folder.
class R407CLibrary : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        // The handle is static and opened once for the whole suite. RTLD_NOW resolves every symbol
        // at load time, and RTLD_LOCAL keeps the library's symbols out of the global scope.
        handle_ = dlopen(VEMORA_BIN_DIR "/libaserep32.so", RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle_, nullptr) << dlerror();
    }
    static void TearDownTestSuite() { dlclose(handle_); }

    // Looks up an exported name with the type declared in aserep32.h. A missing export fails the
    // test and yields null.
    template <class F>
    static F* routine(const char* name) {
        auto* f = reinterpret_cast<F*>(dlsym(handle_, name));
        EXPECT_NE(f, nullptr) << name;
        return f;
    }

    // Each test starts with the library pointed at the built data folder; 1 means accepted. The
    // trailing slash is optional, as the later call without one shows.
    void SetUp() override { ASSERT_EQ(setFluids(VEMORA_BIN_DIR "/REFLIBS/"), 1); }

    // With no buffer and size 0, the call only returns the current error code, which is 0 after a
    // good call.
    int error() { return errorOf(nullptr, 0); }

    static inline void* handle_ = nullptr;
    // The pointers are looked up each time a fixture is made, which gtest does after
    // SetUpTestSuite has opened the handle.
    decltype(&ILK_Set_Fluids) setFluids = routine<decltype(ILK_Set_Fluids)>("ILK_Set_Fluids");
    decltype(&ILK_p_D) pD = routine<decltype(ILK_p_D)>("ILK_p_D");
    decltype(&P_D) dewP = routine<decltype(P_D)>("P_D");
    decltype(&T_B) bubbleT = routine<decltype(T_B)>("T_B");
    decltype(&T_D) dewT = routine<decltype(T_D)>("T_D");
    decltype(&H_L) hL = routine<decltype(H_L)>("H_L");
    decltype(&H_TP) hTP = routine<decltype(H_TP)>("H_TP");
    decltype(&V_TP) vTP = routine<decltype(V_TP)>("V_TP");
    decltype(&S_TP) sTP = routine<decltype(S_TP)>("S_TP");
    decltype(&T_PS) tPS = routine<decltype(T_PS)>("T_PS");
    decltype(&ILK_Error) errorOf = routine<decltype(ILK_Error)>("ILK_Error");
};

TEST_F(R407CLibrary, RoutinesWorkInMassUnitsAndInvertEachOther) {
    const EquationOfState g = equation();
    const double M = g.data().molarMass;
    // The dew state at 300 K of the published values, in m³/kg.
    EXPECT_NEAR(vTP("R407C", 300, dewP("R407C", 300)), 1 / (536.7 * M), 1e-4 / (536.7 * M));
    // Enthalpy is in J/kg: 200000 is the 200 kJ/kg reference of the equation test.
    EXPECT_NEAR(hL("R407C", 273.15), 200000, 1);
    double pDewOut = 0;
    // ILK_p_D returns 1 and writes the same dew pressure that P_D returns.
    EXPECT_EQ(pD("R407C", 263.15, &pDewOut), 1);
    EXPECT_DOUBLE_EQ(pDewOut, dewP("R407C", 263.15));

    // The dew and bubble temperatures must invert their pressures within 1e-7 K, from near the 200
    // K lower limit to 350 K.
    for (double T : {205.0, 233.15, 273.15, 313.15, 350.0}) {
        EXPECT_NEAR(dewT("R407C", dewP("R407C", T)), T, 1e-7) << T;
        EXPECT_NEAR(bubbleT("R407C", g.bubblePressure(T)), T, 1e-7) << T;
        // The bubble point lies above the dew pressure at the same temperature (the glide).
        EXPECT_GT(g.bubblePressure(T), dewP("R407C", T)) << T;
    }
    struct Vapour {
        double T, pBar;
    };
    // Vapour states are given as temperature and bar, and 1e5 converts bar to Pa. 499.9999 K lies
    // just below the 500 K limit that H_TP and T_PS enforce.
    for (const Vapour& d : {Vapour{263.15, 3.0}, Vapour{300, 10}, Vapour{360, 20}, Vapour{420, 46}, Vapour{480, 5}, Vapour{499.9999, 10}}) {
        const double p = d.pBar * 1e5;
        const double s = sTP("R407C", d.T, p);
        EXPECT_NEAR(tPS("R407C", p, s), d.T, 1e-6) << d.T << " K, " << d.pBar << " bar";
        EXPECT_EQ(error(), 0);
    }
    // An isentrope from the dew point at -10 °C to the dew pressure at 40 °C ends superheated.
    const double s1 = sTP("R407C", 263.15, dewP("R407C", 263.15));
    // pc is the dew pressure at 40 °C; the temperature reached along the isentrope must lie above
    // it and give back s1.
    const double pc = dewP("R407C", 313.15);
    const double T2 = tPS("R407C", pc, s1);
    EXPECT_GT(T2, 313.15);
    EXPECT_NEAR(sTP("R407C", T2, pc), s1, 1e-6);
}

TEST_F(R407CLibrary, StatesItCannotComputeGiveAnErrorAndNoValue) {
    struct Case {
        const char* what;
        // A captureless lambda converts to this plain function pointer. It takes the fixture so
        // that it can reach the routine pointers.
        double (*call)(R407CLibrary&);
        int code;
    };
    // The expected codes follow the labels: 5 for temperatures, pressures or entropies outside the
    // range, 6 for liquid states, 2 for an unknown fluid, and 4 for a name with a path or no name.
    const Case cases[] = {
        {"P_D below 200 K", [](R407CLibrary& b) { return b.dewP("R407C", 199.9); }, 5},
        {"P_D above the critical point", [](R407CLibrary& b) { return b.dewP("R407C", 360); }, 5},
        {"P_D NaN", [](R407CLibrary& b) { return b.dewP("R407C", std::nan("")); }, 5},
        {"T_B above the critical pressure", [](R407CLibrary& b) { return b.bubbleT("R407C", 50e5); }, 5},
        {"T_B below the range", [](R407CLibrary& b) { return b.bubbleT("R407C", 1000); }, 5},
        {"H_L above the critical point", [](R407CLibrary& b) { return b.hL("R407C", 400); }, 5},
        {"H_TP above 500 K", [](R407CLibrary& b) { return b.hTP("R407C", 500.1, 1e5); }, 5},
        {"H_TP at zero pressure", [](R407CLibrary& b) { return b.hTP("R407C", 300, 0); }, 5},
        {"H_TP in the liquid", [](R407CLibrary& b) { return b.hTP("R407C", 250, 20e5); }, 6},
        {"V_TP in the liquid", [](R407CLibrary& b) { return b.vTP("R407C", 300, 30e5); }, 6},
        {"T_PS below the dew entropy", [](R407CLibrary& b) { return b.tPS("R407C", 10e5, 1000); }, 5},
        {"T_PS above 500 K", [](R407CLibrary& b) { return b.tPS("R407C", 10e5, 5000); }, 5},
        {"T_PS just above the entropy at 500 K",
         [](R407CLibrary& b) { return b.tPS("R407C", 10e5, b.sTP("R407C", 500, 10e5) + 1e-6); }, 5},
        {"unknown fluid", [](R407CLibrary& b) { return b.dewP("R999", 300); }, 2},
        {"fluid name with a path", [](R407CLibrary& b) { return b.dewP("../R407C", 300); }, 4},
        {"no fluid name", [](R407CLibrary& b) { return b.dewP(nullptr, 300); }, 4},
    };
    for (const auto& f : cases) {
        // A refused state returns exactly 0.0, sets its code, and leaves a message longer than 10
        // characters.
        EXPECT_EQ(f.call(*this), 0.0) << f.what;
        EXPECT_EQ(error(), f.code) << f.what;
        char text[200];
        errorOf(text, sizeof text);
        EXPECT_GT(std::string(text).size(), 10u) << f.what;
        // The next good call clears the error.
        EXPECT_GT(dewP("R407C", 300), 0) << f.what;
        EXPECT_EQ(error(), 0) << f.what;
    }
}

TEST_F(R407CLibrary, DataFolderAndFileFaultsAreReported) {
    // The process id in the name keeps parallel runs in separate folders.
    const fs::path folder = fs::temp_directory_path() / ("r407c_lib_" + std::to_string(::getpid()));
    fs::create_directories(folder / "broken");
    // "broken" has the right fluid line but no number for the molar mass. "foreign" is the real
    // file with its fluid name changed to R410A.
    std::ofstream(folder / "broken" / "R407C.fld") << "fluid R407C\nmolar_mass x\n";
    fs::create_directories(folder / "foreign");
    std::ofstream(folder / "foreign" / "R407C.fld") << [] { auto t = dataFileText(); return t.replace(t.find("fluid R407C"), 11, "fluid R410A"); }();

    // A missing folder is refused with 0 and code 1. Later calls keep code 1 and return 0.0.
    EXPECT_EQ(setFluids((folder / "missing").c_str()), 0);
    EXPECT_EQ(error(), 1);
    EXPECT_EQ(dewP("R407C", 300), 0.0);
    EXPECT_EQ(error(), 1);

    // A folder is accepted even without the fluid's file. Only a call fails, and it fails with
    // code 2, the code for an unknown fluid.
    EXPECT_EQ(setFluids(folder.c_str()), 1);  // a folder without the fluid's file
    EXPECT_EQ(dewP("R407C", 300), 0.0);
    EXPECT_EQ(error(), 2);

    for (const char* sub : {"broken", "foreign"}) {
        // Both files are accepted when the folder is set. The call fails with code 3, and the
        // message holds the full path of the file.
        EXPECT_EQ(setFluids((folder / sub).c_str()), 1);
        EXPECT_EQ(dewP("R407C", 300), 0.0) << sub;
        EXPECT_EQ(error(), 3) << sub;
        char text[300];
        errorOf(text, sizeof text);
        EXPECT_NE(std::string(text).find((folder / sub / "R407C.fld").string()), std::string::npos) << text;
    }
    // A short buffer still gets a terminated text.
    char shortBuffer[4] = {'x', 'x', 'x', 'x'};
    // In the 4-byte buffer the text is cut, and the last byte holds the terminator.
    errorOf(shortBuffer, sizeof shortBuffer);
    EXPECT_EQ(shortBuffer[3], '\0');

    // Points the library back at the real folder, this time without a trailing slash, and checks
    // that calls work again before the folder is removed.
    EXPECT_EQ(setFluids(VEMORA_BIN_DIR "/REFLIBS"), 1);
    EXPECT_GT(dewP("R407C", 300), 0);
    fs::remove_all(folder);
}

}  // namespace
