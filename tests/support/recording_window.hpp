#pragma once
// Recording stand-ins for the main window and its drawing surface, for tests that run the
// calculation or the diagram without a display. They keep the last state of every control
// that was written, every message shown, and every drawing operation in order.
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/fenster.hpp"

namespace vemora::test {

class RecordingSurface : public forms::DrawingSurface {
public:
    struct Line {
        double x1, y1, x2, y2;
        forms::Colour colour;
    };
    struct Text {
        double x, y;
        std::string text;
        forms::Font font;
        forms::Colour colour;
    };

    // A fixed metric, so that layouts can be checked by hand: every character is
    // `charWidth` twips wide and a line is `lineHeight` twips high.
    double charWidth = 60;
    double lineHeight = 150;

    std::vector<Line> lines;
    std::vector<Text> texts;
    int clsCount = 0;

    void cls() override {
        lines.clear();
        texts.clear();
        ++clsCount;
        x_ = y_ = 0;
    }
    void line(double x1, double y1, double x2, double y2) override { lines.push_back({x1, y1, x2, y2, colour_}); }
    forms::Colour foreColor() const override { return colour_; }
    void setForeColor(forms::Colour c) override { colour_ = c; }
    const forms::Font& font() const override { return font_; }
    void setFont(const forms::Font& f) override { font_ = f; }
    double currentX() const override { return x_; }
    double currentY() const override { return y_; }
    void setCurrentX(double x) override { x_ = x; }
    void setCurrentY(double y) override { y_ = y; }
    void print(std::string_view text, bool newLine = true) override {
        texts.push_back({x_, y_, std::string(text), font_, colour_});
        if (newLine) {
            x_ = 0;
            y_ += lineHeight;
        } else {
            x_ += textWidth(text);
        }
    }
    double textWidth(std::string_view text) const override {
        // Count UTF-8 code points, not bytes.
        double n = 0;
        for (unsigned char c : text)
            if ((c & 0xC0) != 0x80) ++n;
        return n * charWidth;
    }
    double textHeight(std::string_view) const override { return lineHeight; }

private:
    double x_ = 0, y_ = 0;
    forms::Colour colour_ = 0;
    forms::Font font_;
};

class RecordingWindow : public Hauptfenster {
public:
    struct Message {
        std::string text;
        int style;
        std::string title;
    };

    std::map<std::string, Linie, std::less<>> lines;
    std::map<std::string, Lage, std::less<>> places;
    std::map<std::string, std::string, std::less<>> texts;
    std::map<std::string, bool, std::less<>> visible;
    std::map<std::string, bool, std::less<>> enabled;
    std::map<std::string, forms::Colour, std::less<>> foreColours;
    std::map<std::string, int, std::less<>> values;  // scroll bars, set by the test
    std::vector<int> pointers;                       // every pointer set, in order
    std::vector<Message> messages;
    std::deque<int> answers;  // scripted answers; 1 (OK) when empty
    int resultPanelRefills = 0;
    RecordingSurface surface;
    std::map<std::string, RecordingSurface, std::less<>> pictureBoxes;  // created on first use

    void setzeLinie(std::string_view name, const Linie& l) override {
        auto& cur = lines[std::string(name)];
        if (l.x1) cur.x1 = l.x1;
        if (l.y1) cur.y1 = l.y1;
        if (l.x2) cur.x2 = l.x2;
        if (l.y2) cur.y2 = l.y2;
    }
    void setzeLage(std::string_view name, const Lage& l) override {
        auto& cur = places[std::string(name)];
        if (l.left) cur.left = l.left;
        if (l.top) cur.top = l.top;
        if (l.width) cur.width = l.width;
        if (l.height) cur.height = l.height;
    }
    void setzeText(std::string_view name, std::string_view text) override { texts[std::string(name)] = std::string(text); }
    void setzeSichtbar(std::string_view name, bool v) override { visible[std::string(name)] = v; }
    void setzeAktiviert(std::string_view name, bool v) override { enabled[std::string(name)] = v; }
    void setzeVordergrundfarbe(std::string_view name, forms::Colour c) override { foreColours[std::string(name)] = c; }
    int wert(std::string_view name) const override {
        auto it = values.find(name);
        return it == values.end() ? 0 : it->second;
    }
    void setzeMauszeiger(int zeiger) override { pointers.push_back(zeiger); }
    int meldung(std::string_view text, int stil, std::string_view titel) override {
        messages.push_back({std::string(text), stil, std::string(titel)});
        if (answers.empty()) return 1;
        int a = answers.front();
        answers.pop_front();
        return a;
    }
    void zeigeErgebnisse() override { ++resultPanelRefills; }
    forms::DrawingSurface& zeichenflaeche() override { return surface; }
    forms::DrawingSurface& bildfeld(std::string_view name) override {
        auto it = pictureBoxes.find(name);
        if (it == pictureBoxes.end()) it = pictureBoxes.emplace(std::string(name), RecordingSurface{}).first;
        return it->second;
    }

    // Convenience for assertions.
    std::string text(std::string_view name) const {
        auto it = texts.find(name);
        return it == texts.end() ? std::string() : it->second;
    }
    int pointer() const { return pointers.empty() ? 0 : pointers.back(); }
};

}  // namespace vemora::test
