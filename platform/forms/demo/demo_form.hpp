/*
 * Builds a demo form whose controls are members constructed in declaration order, each given its
 * parent (the form, the picture box or a menu). The constructor sets every control's properties
 * first and then wires the event handlers as lambdas on this. Loading fills the value display and
 * draws the picture. The scroll bar keeps the display current, and the menus redraw, end the
 * program or show a message. clicks counts the OK button's clicks for callers to inspect.
 */
#pragma once
// A small form that uses every kind of control of the runtime: the runtime's own showcase,
// run by the demo program and drawn into a picture by the tests.
#include <string>

#include "platform/forms/forms.hpp"

namespace vemora::forms::demo {

class DemoForm : public Form {
public:
    Label heading{*this, "heading"};
    Label frame{*this, "frame"};
    ControlArray<OptionButton> choice{*this, "choice", 3};
    ScrollBar bar{*this, "bar", true};
    Label display{*this, "display"};
    CheckBox tick{*this, "tick"};
    TextBox box{*this, "box"};
    PictureBox drawing{*this, "drawing"};
    // Its parent is the picture box, not the form.
    Label note{drawing, "note"};
    LineControl guide{*this, "guide"};
    Shape mark{*this, "mark"};
    CommandButton ok{*this, "ok"};
    Timer blink{*this, "blink"};
    Menu mnuFile{*this, "mnuFile"};
    // These three menus have mnuFile as parent, so they form its submenu.
    Menu mnuShow{mnuFile, "mnuShow"};
    Menu mnuSep{mnuFile, "mnuSep"};
    Menu mnuEnd{mnuFile, "mnuEnd"};
    Menu mnuInfo{*this, "mnuInfo"};

    explicit DemoForm(Application& app) : Form(app, "Demo") {
        setCaption("Vemora form runtime");
        setGeometry(0, 0, 7200, 4200);
        setBackColor(0xFDE6B9);  // &H00FDE6B9&
        setFont({"MS Sans Serif", 8.25, true});
        setBorderStyle(1);

        heading.setGeometry(120, 120, 4200, 255);
        heading.setCaption("  Kältemittel   and  blanks kept");
        heading.setTransparent(true);
        heading.setFont({"MS Sans Serif", 9.75, true});

        frame.setGeometry(120, 480, 1500, 1250);
        frame.setBackColor(0xC0C0C0);
        frame.setBorderStyle(1);
        // This caption breaks with CR LF and the note's with LF alone, so both kinds of line break
        // are shown.
        frame.setCaption(" Offene\r\n  Verdichter");
        const char* names[] = {"NH3", "R134a", "R22"};
        for (int i = 0; i < 3; ++i) {
            // The buttons stand 270 twips apart: at y 900, 1170 and 1440.
            choice[i].setGeometry(180, 900 + i * 270, 1300, 255);
            choice[i].setCaption(names[i]);
            choice[i].setBackColor(0xC0C0C0);
        }

        bar.setGeometry(1800, 480, 255, 1800);
        bar.setMin(120);
        bar.setMax(15);
        bar.setValue(80);
        bar.setLargeChange(10);
        display.setGeometry(2160, 480, 900, 255);
        display.setBackColor(white);
        display.setBorderStyle(1);
        display.setAlignment(Alignment::Right);

        tick.setGeometry(120, 1900, 1500, 255);
        tick.setCaption("Anzeige an");
        // Ticked at the start, so the picture box stays visible until the tick is cleared.
        tick.setValue(1);
        box.setGeometry(2160, 900, 900, 315);
        box.setText("Qo soll");

        drawing.setGeometry(3300, 480, 3600, 2400);
        drawing.setBackColor(white);
        drawing.setForeColor(0xFF0000);
        note.setGeometry(120, 1900, 3300, 400);
        note.setCaption("Text on the picture\nbelow buttons");
        note.setTransparent(true);

        // The line runs at y 1400 from the display's left edge, x 2160, to the picture box's left
        // edge, x 3300.
        guide.setEnds(2160, 1400, 3300, 1400);
        guide.setBorderColor(0x800080);
        mark.setGeometry(2300, 1600, 600, 600);
        mark.setShape(3);
        mark.setBorderColor(0x0000FF);
        mark.setFillStyle(0);
        mark.setFillColor(0x00FFFF);

        ok.setGeometry(120, 2400, 1200, 375);
        ok.setCaption("OK");
        ok.setDefault(true);
        blink.setInterval(500);
        // Disabled, so the shape does not blink until the timer is enabled.
        blink.setEnabled(false);

        mnuFile.setCaption("&Projekt");
        mnuShow.setCaption("&Anzeigen");
        mnuSep.setCaption("-");
        mnuEnd.setCaption("&Beenden");
        mnuInfo.setCaption("&Info");

        // Runs on load, so the display and the picture are filled before the form is first seen.
        onLoad = [this] { showValue(); draw(); };
        bar.onChange = [this] { showValue(); };
        bar.onScroll = [this] { showValue(); };
        // The array's handler gets the clicked index, and its caption is copied into the text box.
        choice.onClick = [this](int index) { box.setText(choice[index].caption()); };
        tick.onClick = [this] { drawing.setVisible(tick.value() == 1); };
        ok.onClick = [this] { clicks++; };
        // Each tick flips the shape's visibility.
        blink.onTimer = [this] { mark.setVisible(!mark.visible()); };
        mnuShow.onClick = [this] { draw(); };
        // Ends the program through the application.
        mnuEnd.onClick = [this] { this->app().end(); };
        mnuInfo.onClick = [this] { this->app().msgBox("Form runtime demo", msgbox::information); };
    }

    int clicks = 0;

    // Lines, a symbol-font letter and text on the persistent surface of the picture box.
    void draw() {
        Canvas& c = drawing.canvas();
        c.cls();
        c.setForeColor(0xFF0000);
        // Eleven horizontal lines, from y 150 to y 1650 in steps of 150.
        for (int i = 0; i <= 10; ++i) c.line(150, 150 + i * 150, 3300, 150 + i * 150);
        c.setForeColor(0x0000C0);
        // A diagonal from the grid's lower left corner to its upper right corner.
        c.line(150, 1650, 3300, 150);
        c.setCurrentX(300);
        c.setCurrentY(300);
        c.setForeColor(black);
        // Each print uses the font set just before it, so the symbol-font text and the following
        // text differ in font.
        c.setFont({"symbol", 12});
        c.print(" D", false);
        c.setFont({"MS Sans Serif", 8.25});
        c.print("Tu  K");
        c.print("next line");
    }

private:
    // Shows half the bar's value with one decimal: 80 gives "40,0" and 81 gives "40,5".
    void showValue() { display.setCaption(std::to_string(bar.value() / 2) + (bar.value() % 2 ? ",5" : ",0")); }
};

}  // namespace vemora::forms::demo
