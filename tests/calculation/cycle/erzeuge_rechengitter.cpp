// Writes the grid of operating points (see rechengitter.hpp) to a file; run by hand to renew
// the committed table, from the build whose results the table is to hold:
//   erzeuge_rechengitter <source>/tests/calculation/cycle/rechengitter.txt [<program folder>]
#include <cstdio>
#include <fstream>
#include <iostream>

#include "tests/calculation/cycle/rechengitter.hpp"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: erzeuge_rechengitter <table> [<folder of the R407C property library>]\n";
        return 2;
    }
    const std::string ordner = argc == 3 ? std::string(argv[2]) + "/" : std::string(VEMORA_BIN_DIR "/");
    const std::string tabelle = vemora::test::rechengitter(ordner);
    std::ofstream aus(argv[1], std::ios::binary);
    aus << tabelle;
    aus.close();
    if (!aus) {
        std::cerr << "erzeuge_rechengitter: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
