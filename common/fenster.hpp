#pragma once
// What the calculation and the diagram may do to the main window `f`: move, show, hide and
// enable its controls, write their texts, read its scroll bars, set the mouse pointer, show a
// message box, refill the result panel, and draw on its surface. The main window implements
// this; tests use a recording fake.
//
// Control names: a control of `f` by its name ("kond", "Text14", "mnuDrucken", "Zeit1"); an
// element of a control array with its index in brackets ("Kaltemitt(3)"); a control of another
// form with the form's name in front ("Form1.Text3"). The names the calculation and the diagram
// use are listed in `steuerelemente`.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "common/steuerelemente.hpp"
#include "platform/forms/surface.hpp"

namespace vemora {

class Hauptfenster {
public:
    // A line control's end points; the coordinates that are given move, the others stay.
    struct Linie {
        std::optional<float> x1, y1, x2, y2;
    };
    // A control's place and size; what is given changes, the rest stays.
    struct Lage {
        std::optional<float> left, top, width, height;
    };

    virtual ~Hauptfenster() = default;

    virtual void setzeLinie(std::string_view name, const Linie& linie) = 0;
    virtual void setzeLage(std::string_view name, const Lage& lage) = 0;
    // Caption of a label or menu entry, Text of a text box (UTF-8; CR and LF break lines).
    virtual void setzeText(std::string_view name, std::string_view text) = 0;
    virtual void setzeSichtbar(std::string_view name, bool sichtbar) = 0;
    // Enabled of a control or menu entry; for a timer, whether it runs.
    virtual void setzeAktiviert(std::string_view name, bool aktiviert) = 0;
    // The menu entries that need a successful calculation: printing, the data sheet, saving
    // and the drawing.
    static constexpr std::array<std::string_view, 4> ergebnisMenues = {
        steuerelemente::menue::drucken, steuerelemente::menue::datenblatt, steuerelemente::menue::speichernUnter,
        steuerelemente::menue::zeichnung};
    // Enables or disables them together.
    void setzeErgebnisMenues(bool aktiviert) {
        for (std::string_view name : ergebnisMenues) setzeAktiviert(name, aktiviert);
    }
    virtual void setzeVordergrundfarbe(std::string_view name, forms::Colour farbe) = 0;
    // The value of a scroll bar.
    virtual int wert(std::string_view name) const = 0;

    // The screen's mouse pointer: 0 default, 11 hourglass.
    virtual void setzeMauszeiger(int zeiger) = 0;
    // A modal message box with a style number (0, 16, 36, 48, 64); returns the answer
    // (1 OK, 6 Yes, 7 No).
    virtual int meldung(std::string_view text, int stil, std::string_view titel) = 0;

    // Refills the result panel from the program-wide state.
    virtual void zeigeErgebnisse() = 0;
    // The window's persistent drawing surface.
    virtual forms::DrawingSurface& zeichenflaeche() = 0;
    // The persistent drawing surface of one of the window's picture boxes ("n", "Werte"); its
    // drawing colour is the picture box's text colour.
    virtual forms::DrawingSurface& bildfeld(std::string_view name) = 0;
};

}  // namespace vemora
