// Writes the selection program's pictures into the program folder: the welcome pictures, the
// two language flags, the refrigerant icons, the small cycle picture, the cooling-note mark,
// the two axis titles of the diagram and the logo of the printed data sheet. Run at build
// time: vemora_bilder <folder>.
#include <QApplication>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <string>

namespace {

// Sizes are set in pixels, not points, so text size follows the image's pixel grid whatever the
// screen resolution.
QFont schrift(int pixel, bool fett = false) {
    QFont f("Liberation Sans");
    f.setPixelSize(pixel);
    f.setBold(fett);
    return f;
}

// Prints the path and returns false on failure, so the && chain in main stops at the first picture
// that cannot be written. Only the print logo passes PNG; every other picture uses BMP.
bool speichere(const QImage& bild, const std::string& ordner, const char* name, const char* format = "BMP") {
    std::string pfad = ordner + "/" + name;
    if (!bild.save(QString::fromStdString(pfad), format)) {
        std::fprintf(stderr, "cannot write %s\n", pfad.c_str());
        return false;
    }
    return true;
}

// RGB32 carries no alpha, so every picture starts completely filled with its background, white
// unless another colour is given.
QImage neu(int w, int h, QColor hintergrund = Qt::white) {
    QImage bild(w, h, QImage::Format_RGB32);
    bild.fill(hintergrund);
    return bild;
}

// A schematic log p-h diagram with a cycle: the welcome picture and the small cycle picture.
void zeichneKreis(QPainter& p, QRectF r, qreal strich) {
    // Every point is a fraction of r, so the same drawing scales from the 320 x 180 area of the
    // welcome picture down to the 52 x 32 area of the small picture.
    QPainterPath dom;
    dom.moveTo(r.left() + r.width() * 0.12, r.bottom());
    dom.cubicTo(r.left() + r.width() * 0.25, r.top() + r.height() * 0.1, r.left() + r.width() * 0.55, r.top(),
                r.left() + r.width() * 0.62, r.top() + r.height() * 0.25);
    dom.cubicTo(r.left() + r.width() * 0.7, r.top() + r.height() * 0.45, r.left() + r.width() * 0.75, r.top() + r.height() * 0.8,
                r.left() + r.width() * 0.8, r.bottom());
    p.setPen(QPen(QColor(0, 0, 160), strich));
    p.drawPath(dom);
    // The cycle is the closed four-sided path p1, p2, p3, p4 and back to p1, drawn in red with 1.6
    // times the dome's stroke.
    QPointF p1(r.left() + r.width() * 0.72, r.top() + r.height() * 0.78), p2(r.left() + r.width() * 0.95, r.top() + r.height() * 0.3),
        p3(r.left() + r.width() * 0.3, r.top() + r.height() * 0.3), p4(r.left() + r.width() * 0.3, r.top() + r.height() * 0.78);
    p.setPen(QPen(QColor(192, 0, 0), strich * 1.6));
    p.drawLine(p1, p2);
    p.drawLine(p2, p3);
    p.drawLine(p3, p4);
    p.drawLine(p4, p1);
}

// The axes meet at (40, 255), and the cycle area spans x 55..375 and y 70..250, so the drawing
// stays right of the vertical axis and above the horizontal one.
QImage willkommen() {
    QImage bild = neu(409, 297);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient verlauf(0, 0, 0, 297);
    verlauf.setColorAt(0, QColor(225, 238, 255));
    verlauf.setColorAt(1, Qt::white);
    p.fillRect(bild.rect(), verlauf);
    p.setPen(QPen(Qt::black, 1.5));
    p.drawLine(40, 255, 390, 255);
    p.drawLine(40, 255, 40, 60);
    p.setFont(schrift(13));
    p.drawText(QRect(44, 44, 80, 16), Qt::AlignLeft, "log p");
    p.drawText(QRect(330, 258, 60, 16), Qt::AlignRight, "h");
    zeichneKreis(p, QRectF(55, 70, 320, 180), 2);
    p.setPen(QColor(0, 0, 120));
    p.setFont(schrift(34, true));
    p.drawText(QRect(0, 4, 409, 40), Qt::AlignCenter, "Vemora");
    p.setFont(schrift(13));
    p.drawText(QRect(0, 276, 409, 18), Qt::AlignCenter, "Verdichterauswahl  -  compressor selection");
    return bild;
}

// The maker's mark in a field of 157 x 103.
void zeichneFirmenzeichen(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 70, 160), 3));
    QPointF mitte(40, 50);
    // Six arms 60 degrees apart around (40, 50), each a 32-pixel line with a V at 20 pixels. save
    // and restore undo the translate and rotate, so each arm starts from the unturned painter.
    for (int i = 0; i < 6; ++i) {
        p.save();
        p.translate(mitte);
        p.rotate(i * 60);
        p.drawLine(QPointF(0, 0), QPointF(0, -32));
        p.drawLine(QPointF(0, -20), QPointF(-8, -28));
        p.drawLine(QPointF(0, -20), QPointF(8, -28));
        p.restore();
    }
    // The arms reach x 72 at most (40 + 32), which is where the text begins.
    p.setFont(schrift(22, true));
    p.drawText(QRect(72, 26, 85, 30), Qt::AlignLeft | Qt::AlignVCenter, "ORSANI");
    p.setFont(schrift(11));
    p.drawText(QRect(72, 56, 85, 16), Qt::AlignLeft, "Kälte-Technik");
}

QImage firmenzeichen() {
    QImage bild = neu(157, 103);
    QPainter p(&bild);
    zeichneFirmenzeichen(p);
    return bild;
}

// The mark for the printed data sheet, where it fills 24 x 13 mm: drawn large, centred.
QImage druckzeichen() {
    QImage bild = neu(560, 300);
    QPainter p(&bild);
    // faktor (300/103, about 2.91) makes the 103-pixel-high field fill the 300-pixel height, and
    // the 157-pixel width becomes about 457. The offset (560 - 457) / 2, about 51, centres it;
    // translate comes before scale so the offset stays in image pixels.
    const qreal faktor = 300.0 / 103;
    p.translate((560 - 157 * faktor) / 2, 0);
    p.scale(faktor, faktor);
    zeichneFirmenzeichen(p);
    return bild;
}

// Both flags fill the band from y 5 to 27 and leave white above and below it in the 32 x 32
// square.
QImage flagge(bool deutsch) {
    QImage bild = neu(32, 32);
    QPainter p(&bild);
    if (deutsch) {
        p.fillRect(0, 5, 32, 8, Qt::black);
        p.fillRect(0, 13, 32, 7, QColor(221, 0, 0));
        p.fillRect(0, 20, 32, 7, QColor(255, 206, 0));
    } else {
        // The painting order gives the layering: the wide white diagonals first, then the thinner
        // red ones over them, then the white cross, then the red cross on top.
        p.fillRect(0, 5, 32, 22, QColor(1, 33, 105));
        p.setPen(QPen(Qt::white, 4));
        p.drawLine(0, 5, 32, 27);
        p.drawLine(32, 5, 0, 27);
        p.setPen(QPen(QColor(200, 16, 46), 2));
        p.drawLine(0, 5, 32, 27);
        p.drawLine(32, 5, 0, 27);
        p.fillRect(12, 5, 8, 22, Qt::white);
        p.fillRect(0, 12, 32, 8, Qt::white);
        p.fillRect(14, 5, 4, 22, QColor(200, 16, 46));
        p.fillRect(0, 14, 32, 4, QColor(200, 16, 46));
    }
    return bild;
}

// Texts longer than three characters ("134a", "R507", "407C") get 9 pixels instead of 12 so that
// they fit the 32-pixel width.
QImage symbolbild(const char* text, QColor farbe) {
    QImage bild = neu(32, 32, farbe);
    QPainter p(&bild);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(Qt::white);
    p.setFont(schrift(std::string(text).size() > 3 ? 9 : 12, true));
    p.drawText(bild.rect(), Qt::AlignCenter, text);
    return bild;
}

// The frame is 59 x 39 because a 1-pixel rectangle covers one pixel more than its size, which
// keeps the border inside the 60 x 40 image.
QImage kleinerKreis() {
    QImage bild = neu(60, 40);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::gray, 1));
    p.drawRect(0, 0, 59, 39);
    zeichneKreis(p, QRectF(4, 4, 52, 32), 1);
    return bild;
}

// A white bar (y 2..8) and a dot (y 10..11) centred in a red disc of 14 pixels.
QImage marke() {
    QImage bild = neu(14, 14);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(230, 0, 0));
    p.setPen(Qt::NoPen);
    p.drawEllipse(0, 0, 14, 14);
    p.fillRect(6, 2, 2, 7, Qt::white);
    p.fillRect(6, 10, 2, 2, Qt::white);
    return bild;
}

// "log p [bar]" with an upward arrow whose shaft lies 30 pixels (450 twips) from the left edge.
QImage druckachse() {
    // The arrowhead opens downward from the tip at (30, 2); both text lines are right-aligned to
    // end at x 29, just left of the shaft.
    QImage bild = neu(40, 32);
    QPainter p(&bild);
    p.setPen(Qt::black);
    p.drawLine(30, 2, 30, 31);
    p.drawLine(30, 2, 27, 7);
    p.drawLine(30, 2, 33, 7);
    p.setFont(schrift(8));
    p.drawText(QRect(0, 6, 29, 11), Qt::AlignRight, "log p");
    p.drawText(QRect(0, 18, 29, 11), Qt::AlignRight, "[bar]");
    return bild;
}

// An arrow to the right along the upper left part, and "h [kJ/kg]".
QImage enthalpieachse() {
    QImage bild = neu(44, 26);
    QPainter p(&bild);
    p.setPen(Qt::black);
    p.drawLine(0, 4, 22, 4);
    p.drawLine(22, 4, 17, 1);
    p.drawLine(22, 4, 17, 7);
    p.setFont(schrift(8));
    p.drawText(QRect(0, 10, 44, 14), Qt::AlignLeft, "h [kJ/kg]");
    return bild;
}

}  // namespace

// The argument check comes before the application object, and the application object comes before
// any picture, because drawing text needs it.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vemora_bilder <folder>\n");
        return 2;
    }
    QApplication app(argc, argv);
    const std::string ordner = argv[1];
    // The first false result skips every later picture; the icons below then write nothing either,
    // and main returns 1.
    bool gut = speichere(willkommen(), ordner, "256.bmp") && speichere(firmenzeichen(), ordner, "logo2.bmp") &&
               speichere(flagge(true), ordner, "deutsch.bmp") && speichere(flagge(false), ordner, "english.bmp") &&
               speichere(kleinerKreis(), ordner, "kreis.bmp") && speichere(marke(), ordner, "hinweis.bmp") &&
               speichere(druckachse(), ordner, "logp.bmp") && speichere(enthalpieachse(), ordner, "h.bmp") &&
               speichere(druckzeichen(), ordner, "logopr.png", "PNG");
    struct Icon {
        const char* datei;
        const char* text;
        QColor farbe;
    };
    const Icon icons[] = {{"NH3.bmp", "NH3", QColor(0, 110, 60)}, {"R134a.bmp", "134a", QColor(0, 80, 170)}, {"R22.bmp", "R22", QColor(150, 40, 40)}, {"R507.bmp", "R507", QColor(120, 60, 150)}, {"R12.bmp", "R12", QColor(90, 90, 90)}, {"R407C.bmp", "407C", QColor(200, 100, 0)}};
    // gut && keeps an earlier failure from being overwritten and skips the remaining icons once
    // one fails.
    for (const Icon& i : icons) gut = gut && speichere(symbolbild(i.text, i.farbe), ordner, i.datei);
    return gut ? 0 : 1;
}
