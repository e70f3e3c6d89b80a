// Writes the documents of the program folder: the manual Vemora.pdf from its Markdown sources,
// one part per language, each part starting on a new page, and the data-sheet documents of the
// compressor models (<name>.fdf, PDF content) from the program's own model table and
// performance model. Run at build time:
//     vemora_dokumente <program folder> <manual part.md>... <data-sheet name>...
// The names given are the ones the build and the package expect; the program fails when the
// model table names other documents, so the two lists cannot drift apart.
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <cstdio>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ui/documents/modelldokumente.hpp"

namespace {

bool schreibePdf(QTextDocument& dokument, const std::string& pfad, const QString& titel) {
    QPdfWriter schreiber(QString::fromStdString(pfad));
    // The document keeps margins of 2 cm of its own inside the page and numbers the pages.
    schreiber.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                        QPageLayout::Millimeter));
    schreiber.setResolution(300);
    schreiber.setTitle(titel);
    schreiber.setCreator("Vemora");
    dokument.setDefaultFont(QFont("Liberation Sans", 10));
    dokument.print(&schreiber);
    if (!QFile::exists(QString::fromStdString(pfad)) || QFile(QString::fromStdString(pfad)).size() == 0) {
        std::fprintf(stderr, "cannot write %s\n", pfad.c_str());
        return false;
    }
    return true;
}

// The manual from its parts: each part begins with its title (a heading of level 1), and every
// part after the first starts on a new page.
bool leseHandbuch(QTextDocument& handbuch, const std::vector<std::string>& teile) {
    QString text;
    for (const std::string& teil : teile) {
        QFile quelle(QString::fromStdString(teil));
        if (!quelle.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", teil.c_str());
            return false;
        }
        text += QString::fromUtf8(quelle.readAll()) + "\n\n";
    }
    handbuch.setMarkdown(text);
    bool erster = true;
    for (QTextBlock block = handbuch.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() != 1) continue;
        if (!erster) {
            QTextBlockFormat neueSeite;
            neueSeite.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            QTextCursor(block).mergeBlockFormat(neueSeite);
        }
        erster = false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> teile, namen;
    for (int i = 2; i < argc; ++i) (std::string_view(argv[i]).ends_with(".md") ? teile : namen).emplace_back(argv[i]);
    if (teile.empty()) {
        std::fprintf(stderr, "usage: vemora_dokumente <program folder> <manual part.md>... <data-sheet name>...\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    const std::string ordner = argv[1];

    QTextDocument handbuch;
    if (!leseHandbuch(handbuch, teile) || !schreibePdf(handbuch, ordner + "/Vemora.pdf", "Vemora")) return 1;

    const std::set<std::string> erwartet(namen.begin(), namen.end());
    vemora::Programmzustand zustand;
    zustand.projekt.programmPfad = ordner;
    std::set<std::string> geschrieben;
    for (const vemora::Modelldatenblatt& blatt : vemora::modelldatenblaetter(zustand)) {
        if (!erwartet.contains(blatt.name)) {
            std::fprintf(stderr, "the model table names the document %s, which the build does not list\n", blatt.name.c_str());
            return 1;
        }
        QTextDocument seite;
        seite.setHtml(QString::fromStdString(vemora::datenblattHtml(blatt)));
        if (!schreibePdf(seite, ordner + "/" + blatt.name + ".fdf",
                         QString::fromStdString("Vemora - " + blatt.typenbezeichnung)))
            return 1;
        geschrieben.insert(blatt.name);
    }
    if (geschrieben != erwartet) {
        std::fprintf(stderr, "the build lists data sheets that the model table does not name\n");
        return 1;
    }
    return 0;
}
