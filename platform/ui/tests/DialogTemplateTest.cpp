/*
 * Checks that dialogs built from resource templates get pixel sizes that fit the font in use, and
 * that controls can be created from registered classes and bound by numeric id. The measuring
 * dialog is read from the resource library that the shared fixture loads, while the custom-widget
 * tests open a .ui file from the test data folder and go through UiLoader directly. Widget
 * registration is static, so it is shared by the tests in the process, and the fallback test needs
 * the custom class to be unregistered when it runs.
 */
#include "LoadedResources.h"

#include "platform/ui/ResourceIds.h"
#include "platform/ui/UiLoader.h"

#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <cmath>
#include <memory>

using pw::Resources;
using pw::UiLoader;

class DialogTemplates : public LoadedResources {};

TEST_F(DialogTemplates, MeasuringSquareIsFiftyDialogUnits) {
    for (int pointSize : {8, 9, 20}) {
        SCOPED_TRACE(pointSize);
        QWidget host;
        QFont font = host.font();
        font.setPointSize(pointSize);
        host.setFont(font);
        // The host's font has to be set before this call: the dialog's pixel sizes are expected to
        // follow it, and the checks below compute with the same font.
        QWidget* dlg = Resources::loadDialog(pw::dlg::Measure, &host);
        ASSERT_NE(dlg, nullptr);
        const QFrame* square = pw::control<QFrame>(dlg, pw::dlg::MeasureSquare);

        // 4 horizontal units are one average character, 8 vertical units one line.
        const QFontMetrics fm(font);
        const double avg =
            fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
            52.0;
        // The tolerance covers two roundings. The base width is a whole pixel, up to 0.5 off the
        // true average, which is 0.5 / 4 per unit; the finished width is a whole pixel too, and
        // that error is spread over 50 units.
        EXPECT_NEAR(square->width() / 50.0, avg / 4, 0.5 / 4 + 1.0 / 50);
        EXPECT_NEAR(square->height() / 50.0, fm.height() / 8.0, 1.0 / 50);
        EXPECT_EQ(square->width(), std::lround(50 * UiLoader::dialogBaseUnits(font).width() / 4.0));
        EXPECT_EQ(square->height(), std::lround(50 * UiLoader::dialogBaseUnits(font).height() / 8.0));

        const QLabel* note = dlg->findChild<QLabel*>();
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->text(),
                  QStringLiteral("Tohle je jenom pomocný dialog. Důležité je, že tenhle čtvereček má "
                                 "rozměry 50x50 DLU. Neměnit prosím!"));
        EXPECT_FALSE(square->geometry().intersects(note->geometry()));
        EXPECT_TRUE(dlg->rect().contains(square->geometry()));
    }
}

TEST(DialogUnits, RoundToNearestPixel) {
    const QSize base(6, 13);
    // With a base of 6 x 13, left is 7 * 6 / 4 = 10.5 and becomes 11, top is 7 * 13 / 8 = 11.375
    // and becomes 11, width is exactly 75, and height 81.25 becomes 81.
    EXPECT_EQ(UiLoader::dialogUnitsToPixels(QRect(7, 7, 50, 50), base), QRect(11, 11, 75, 81));
    // 1 unit across is 1.5 pixels, 1 unit down 1.625: halves round away from zero.
    EXPECT_EQ(UiLoader::dialogUnitsToPixels(QRect(1, 1, -1, 4), base), QRect(2, 2, -2, 7));
    EXPECT_EQ(UiLoader::dialogUnitsToPixels(QRect(0, 0, 0, 0), base), QRect(0, 0, 0, 0));
}

// Has no Q_OBJECT macro, so C++ type information such as dynamic_cast is needed to tell it from a
// plain QWidget.
class Swatch : public QWidget {
public:
    using QWidget::QWidget;
};

TEST(UiLoaderTest, BuildsRegisteredWidgetsAndBindsControlsById) {
    UiLoader::registerWidget(QStringLiteral("PwTestSwatch"),
                             [](QWidget* parent) { return new Swatch(parent); });
    QFile f(QStringLiteral(PW_TEST_DATA_DIR "/custom.ui"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    UiLoader loader;
    std::unique_ptr<QWidget> dlg(loader.loadTemplate(&f));
    // Unregistered before the result is asserted, because a failing ASSERT returns from the test
    // and would leave the class registered for later tests.
    UiLoader::unregisterWidget(QStringLiteral("PwTestSwatch"));
    ASSERT_NE(dlg, nullptr);

    Swatch* swatch = pw::control<Swatch>(dlg.get(), 1120);
    EXPECT_EQ(swatch->objectName(), QStringLiteral("c1120"));
    const QSize base = UiLoader::dialogBaseUnits(dlg->font());
    EXPECT_EQ(swatch->geometry(), UiLoader::dialogUnitsToPixels(QRect(4, 8, 40, 16), base));
    EXPECT_EQ(pw::control<QPushButton>(dlg.get(), 1)->text(), QStringLiteral("OK"));

    // A control that is missing, or of another class, is a loud failure for code that binds it.
    EXPECT_EQ(pw::findControl(dlg.get(), 1434), nullptr);
    EXPECT_THROW(pw::control(dlg.get(), 1434), pw::MissingControl);
    // Control 1120 exists, but as a Swatch, so asking for a button must throw just as a missing id
    // does.
    EXPECT_THROW(pw::control<QPushButton>(dlg.get(), 1120), pw::MissingControl);
}

TEST(UiLoaderTest, UnregisteredCustomClassFallsBackToItsBase) {
    QFile f(QStringLiteral(PW_TEST_DATA_DIR "/custom.ui"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    UiLoader loader;
    std::unique_ptr<QWidget> dlg(loader.loadTemplate(&f));
    ASSERT_NE(dlg, nullptr);
    QWidget* c = pw::control(dlg.get(), 1120);
    EXPECT_EQ(dynamic_cast<Swatch*>(c), nullptr);
}
