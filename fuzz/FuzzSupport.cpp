/*
 * Gives the fuzz targets a Qt application without a display, a full drawing pass over a form and a
 * scratch file for readers that want a path. Init has to run before anything is drawn; a failed
 * check ends the process through Fail.
 */
#include "FuzzSupport.h"

#include "app/model/document/FormDoc.h"
#include "app/model/document/FormFile.h"
#include "app/model/document/Page.h"
#include "app/model/objects/Item.h"

#include "platform/Dc.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QStandardPaths>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <unistd.h>

namespace pwfuzz {

namespace {

void Quiet(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "Qt fatal: %s\n", qPrintable(message));
        std::abort();
    }
}

} // namespace

void Init() {
    static bool done = false;
    if (done)
        return;
    done = true;
    // Qt picks its platform when the application is constructed, so this has to come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    qInstallMessageHandler(Quiet);
    // QGuiApplication keeps references to argc and argv, so both must live as long as it does.
    static int argc = 1;
    static char name[] = "pwfuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
    RegisterFormClasses();
}

void DrawForm(C_FormDoc& doc) {
    QImage screen(240, 320, QImage::Format_RGB32);
    // At 600 dpi, 4960 by 7016 dots is an A4 sheet. One printer context serves all pages, while
    // the screen picture is cleared for each.
    pw::Dc printer(600, 600, QSize(4960, 7016));
    printer.setPrinter(true);
    printer.setPrinterMapping();
    for (const auto& page : doc.GetPages()) {
        screen.fill(Qt::white);
        pw::Dc dc(&screen);
        dc.setPageMapping(100, QPoint(2, 2));
        page->RenderBackground(&dc);
        for (pw::Dc* target : {&dc, &printer}) {
            for (const auto& item : page->GetItemList()) {
                item->Draw(target);
                item->DrawValue(target);
            }
        }
        for (const auto& item : page->GetItemList())
            item->DrawSelectionMark(&dc);
    }
}

QString WriteScratchFile(const QByteArray& bytes, const char* suffix) {
    static const QString folder = QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    // Runs once per process. The list is built before the exit handler is registered, so it still
    // exists when the handler removes the files.
    static QStringList* made = [] {
        static QStringList list;
        std::atexit([] {
            for (const QString& path : list)
                QFile::remove(path);
        });
        return &list;
    }();
    // The process id keeps parallel runs apart. Within one process a suffix always names the same
    // file, so a second call overwrites the first.
    const QString path =
        QStringLiteral("%1/pwfuzz-%2.%3").arg(folder).arg(getpid()).arg(QLatin1String(suffix));
    if (!made->contains(path))
        made->append(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        Fail("cannot write the scratch file");
    return path;
}

void Fail(const char* what) {
    std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
    std::abort();
}

} // namespace pwfuzz
