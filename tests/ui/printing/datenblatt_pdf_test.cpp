// The data sheet on the Qt printer: printed to PDF with the real fonts, turned into a picture
// with pdftoppm, and checked where the rules and the logo must lie on the A4 page.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QProcess>
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <set>

#include "tests/support/kleines_dateisystem.hpp"
#include "tests/support/qt_programmsitzung.hpp"
#include "tests/support/test_ordner.hpp"
#include "ui/forms/programm.hpp"
#include "ui/printing/datenblatt.hpp"

namespace {

namespace fs = std::filesystem;
namespace vf = vemora::forms;

// The Qt printer, noting how far down the page the texts above the foot reach.
class MessenderDrucker : public vf::QtPrinter {
public:
    double tiefsterText = 0;  // mm from the top of the printable area

protected:
    void drawLine(double x, double y, std::string_view line) override {
        if (y < 270) tiefsterText = std::max(tiefsterText, y + lineHeight());
        QtPrinter::drawLine(x, y, line);
    }
};

struct DatenblattPdf : testing::Test, vemora::test::QtProgrammsitzung {
    vemora::test::TestOrdner testOrdner{"vemora_datenblatt_pdf"};
    fs::path ordner = testOrdner.pfad();
    MessenderDrucker drucker;

    DatenblattPdf() {
        erzeuge(vemora::mitDatenblatt({}));
        app.setPrinter(&drucker);
        programm->starte();
    }
    ~DatenblattPdf() override { programm.reset(); }
};

TEST_F(DatenblattPdf, OpenCompressorWithEveryQuantityFitsAboveTheFootAndLiesWhereMeasured) {
    auto& p = *programm;
    waehle(false, 0);
    // Every quantity ticked, and a calculation that needs water-cooled heads: the longest page.
    tue([&] {
        for (int i = 0; i < 15; ++i) p.anz.kontr[i].setValue(1);
        p.f.tc.setValue(80);
        p.f.t0.setValue(-20);
        p.berechne();
    });
    ASSERT_TRUE(p.zustand.verdichter.zylinderkopfKuehlung);

    const fs::path pdf = ordner / "datenblatt.pdf";
    drucker.setPdfFile(pdf.string());
    dialoge.printers.push_back(true);
    tue([&] { p.f.mnuDrucken.userClick(); });
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_TRUE(dialoge.messages.empty());
    EXPECT_GT(drucker.tiefsterText, 240);
    EXPECT_LT(drucker.tiefsterText, 270);

    // 50 dots per inch; the printable area starts 5 mm inside the A4 page.
    QProcess pdftoppm;
    pdftoppm.start("pdftoppm", {"-png", "-r", "50", "-singlefile", QString::fromStdString(pdf.string()),
                                QString::fromStdString((ordner / "datenblatt").string())});
    ASSERT_TRUE(pdftoppm.waitForFinished(60000));
    ASSERT_EQ(pdftoppm.exitCode(), 0) << pdftoppm.readAllStandardError().toStdString();
    QImage seite(QString::fromStdString((ordner / "datenblatt.png").string()));
    ASSERT_FALSE(seite.isNull());
    EXPECT_NEAR(seite.width(), 413, 1);
    EXPECT_NEAR(seite.height(), 585, 1);
    auto px = [](double mm) { return int((mm + 5) * 50 / 25.4 + 0.5); };
    auto dunkel = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            if (qGray(seite.pixel(x, y + dy)) < 128) return true;
        return false;
    };
    // A rule in sheet millimetres (origin 17 mm right of the printable area's edge).
    auto regel = [&](double x1, double x2, double y) {
        int gefunden = 0, n = 0;
        for (double x = x1 + 1; x < x2 - 1; x += 2, ++n) gefunden += dunkel(px(x + 17), px(y));
        return double(gefunden) / n;
    };
    EXPECT_GT(regel(0, 168, 18), 0.95);
    EXPECT_GT(regel(-10, 177, 270), 0.95);
    EXPECT_GT(regel(-10, 177, 275), 0.95);
    EXPECT_LT(regel(-10, 177, 272.8), 0.95);  // the text between the foot's rules
    // Blue of the logo in its box at (154, 6), 24 x 13 mm, and nowhere left of it.
    auto blau = [&](double x1, double x2, double y1, double y2) {
        int n = 0;
        for (int y = px(y1); y < px(y2); ++y)
            for (int x = px(x1 + 17); x < px(x2 + 17); ++x) {
                QColor c = seite.pixelColor(x, y);
                n += c.blue() > 120 && c.red() < 80;
            }
        return n;
    };
    EXPECT_GT(blau(154, 178, 6, 19), 20);
    EXPECT_EQ(blau(0, 150, 0, 19), 0);
}

// Where no printer is installed the page goes to a PDF file. A file that cannot be written (a
// full disk, a folder that is gone) is reported with its name and the reason once the wait
// notice is gone, and nothing is left: neither an empty file nor a temporary one.
TEST_F(DatenblattPdf, APageThatCannotBeWrittenIsReportedAndLeavesNoFile) {
    auto& p = *programm;
    waehle(false, 0);
    vemora::test::KleinesDateisystem platte(ordner / "platte");
    if (platte.bereit()) platte.voll();
    auto namen = [](const fs::path& o) {
        std::set<std::string> n;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(o, ec)) n.insert(e.path().filename().string());
        return n;
    };
    struct Fall {
        const char* wie;
        fs::path ordner;
        const char* grund;
    };
    const Fall faelle[] = {
        {"full disk", ordner / "platte", "Datenträger voll"},
        {"folder gone", ordner / "weg", "Pfad nicht gefunden"},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.wie);
        if (fall.ordner == ordner / "platte" && !platte.bereit()) {
            std::cout << "[ SKIPPED  ] a full disk: no right to mount a file system here\n";
            continue;
        }
        const fs::path pdf = fall.ordner / "Vemora-Datenblatt.pdf";
        const std::set<std::string> vorher = namen(fall.ordner);
        drucker.setPdfFile(pdf.string());
        dialoge.messages.clear();
        dialoge.printers.push_back(true);
        tue([&] { p.f.mnuDrucken.userClick(); });

        ASSERT_EQ(dialoge.messages.size(), 1u) << "the user is not told";
        const auto& meldung = dialoge.messages[0];
        EXPECT_NE(meldung.text.find(pdf.string()), std::string::npos) << meldung.text;
        EXPECT_NE(meldung.text.find(fall.grund), std::string::npos) << meldung.text;
        EXPECT_EQ(meldung.style, 48);
        EXPECT_FALSE(fs::exists(pdf));
        EXPECT_EQ(namen(fall.ordner), vorher);
        EXPECT_FALSE(p.f.vytlac.props().visible);
    }
}

}  // namespace
