// Writes the documents of the program folder: the manual Vemora.pdf from its Markdown source,
// and the data-sheet documents of the compressor models (<name>.fdf, PDF content) from the
// program's own model table and performance model. Run at build time:
//     vemora_dokumente <program folder> <manual.md> <data-sheet name>...
// The names given are the ones the build and the package expect; the program fails when the
// model table names other documents, so the two lists cannot drift apart.
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <cstdio>
#include <set>
#include <string>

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

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: vemora_dokumente <program folder> <manual.md> <data-sheet name>...\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    const std::string ordner = argv[1];

    QFile quelle(QString::fromLocal8Bit(argv[2]));
    if (!quelle.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[2]);
        return 1;
    }
    QTextDocument handbuch;
    handbuch.setMarkdown(QString::fromUtf8(quelle.readAll()));
    if (!schreibePdf(handbuch, ordner + "/Vemora.pdf", "Vemora")) return 1;

    const std::set<std::string> erwartet(argv + 3, argv + argc);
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
