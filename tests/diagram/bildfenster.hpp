#pragma once
// A recording main window whose drawing surface is a picture of the window's size (9555 ×
// 6435 twips, white, Arial 6), for tests that look at the diagram as the screen shows it.
#include <array>
#include <cmath>
#include <filesystem>

#include <QColor>
#include <QImage>

#include "diagram/diagramm.hpp"
#include "platform/forms/qt/image_surface.hpp"
#include "tests/support/recording_window.hpp"

namespace vemora::test {

inline constexpr forms::Colour kreisFarbe = 0x0000FF;  // red, &H00BBGGRR

class Bildfenster : public RecordingWindow {
public:
    forms::ImageSurface bild{9555, 6435};
    Bildfenster() { bild.setFont({"Arial", 6}); }
    forms::DrawingSurface& zeichenflaeche() override { return bild; }

    // The two axis-title pictures as grey frames where the window would show them.
    void zeichneBildrahmen() {
        const struct {
            const char* name;
            double breite, hoehe;
        } bilder[] = {{steuerelemente::diagramm::druckachsentitel, 600, 480}, {steuerelemente::diagramm::enthalpieachsentitel, 660, 390}};
        for (const auto& b : bilder) {
            const auto& lage = places.at(b.name);
            const double x = *lage.left, y = *lage.top;
            for (auto [x1, y1, x2, y2] : {std::array{x, y, x + b.breite, y}, {x + b.breite, y, x + b.breite, y + b.hoehe}, {x + b.breite, y + b.hoehe, x, y + b.hoehe}, {x, y + b.hoehe, x, y}})
                bild.drawLineIn(x1, y1, x2, y2, 0xC0C0C0);
        }
    }

    // The cycle's four line controls in red, and the point numbers and the two pressures at
    // the places the calculation gave their labels.
    void zeichneKreisprozess() {
        namespace skizze = steuerelemente::skizze;
        for (const char* name : {skizze::verfluessigung, skizze::verdampfung, skizze::entspannung, skizze::verdichtung}) {
            const auto& l = lines.at(name);
            bild.drawLineIn(*l.x1, *l.y1, *l.x2, *l.y2, kreisFarbe);
        }
        const struct {
            const char* name;
            const char* text;
        } marken[] = {
            {skizze::punkt1, "1"},
            {skizze::punkt2, "2"},
            {skizze::punkt3, "3"},
            {skizze::punkt4, "4"},
            {skizze::verdampfungsdruck, nullptr},
            {skizze::verfluessigungsdruck, nullptr}};
        for (const auto& m : marken) {
            const auto& lage = places.at(m.name);
            bild.drawTextIn(*lage.left, *lage.top, m.text ? m.text : text(m.name), bild.font(), kreisFarbe);
        }
    }
};

inline std::filesystem::path bilderOrdner() {
    auto ordner = std::filesystem::path(VEMORA_BIN_DIR) / "diagramm-bilder";
    std::filesystem::create_directories(ordner);
    return ordner;
}

// Whether a pixel of the colour lies at a point or next to it (15 twips a pixel; rounding may
// move a one-pixel line by one).
inline bool inFarbe(const QImage& bild, double xTwips, double yTwips, forms::Colour farbe) {
    const QColor gesucht(farbe & 0xFF, (farbe >> 8) & 0xFF, (farbe >> 16) & 0xFF);
    const int x = static_cast<int>(std::lround(xTwips / 15)), y = static_cast<int>(std::lround(yTwips / 15));
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (bild.pixelColor(x + dx, y + dy) == gesucht) return true;
    return false;
}

}  // namespace vemora::test
