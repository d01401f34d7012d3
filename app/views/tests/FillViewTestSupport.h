#pragma once

#include "ViewTestSupport.h"

#include "app/model/fields/ICheckBox.h"
#include "app/model/fields/ICombo.h"
#include "app/model/fields/IFormatedText.h"
#include "app/model/fields/IMultiText.h"
#include "app/model/fields/ISingleText.h"
#include "app/views/editors/EditorHostWindow.h"
#include "app/views/fill/FormFillView.h"

#include <QApplication>
#include <QTest>

// A fill view over a form the test builds, shown offscreen with a viewport of a known size.
class FillViewTest : public ViewTest {
protected:
    template <class T>
    T* Add(C_Page* page, QRect r) {
        auto f = std::make_unique<T>();
        f->SetPoints(r.topLeft(), QPoint(r.x() + r.width(), r.y() + r.height()));
        return static_cast<T*>(page->AddItem(std::move(f)));
    }

    C_FormFillView* Show(QSize viewport = QSize(600, 600), int screenWidth = 1000) {
        C_FormBaseView::SetScreenWidth(screenWidth);
        view = std::make_unique<C_FormFillView>(&doc, &shell);
        const int bar = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view.get());
        view->resize(viewport + QSize(bar, bar));
        view->OnInitialUpdate();
        view->show();
        view->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        return view.get();
    }

    // The client point of a document point.
    QPoint At(QPoint doc) const { return view->DocToClientPoint(doc); }
    QPoint CentreOf(C_Item* item) const {
        const QRect r = pw::normalizedRect(view->DocToClientRect(item->GetRect()));
        return r.center();
    }
    void Click(QPoint client) { QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, client); }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = {}) {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : view.get(), key, mods);
    }
    // Types characters as a keyboard layout delivers them (key and text), also those QTest's
    // key clicks cannot spell.
    static void Type(QWidget* target, const QString& text) {
        for (QChar c : text) {
            const int key = c.isLetterOrNumber() && c.unicode() < 0x80 ? c.toUpper().unicode() : 0;
            QKeyEvent press(QEvent::KeyPress, key, {}, QString(c));
            QCoreApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, key, {}, QString(c));
            QCoreApplication::sendEvent(target, &release);
        }
    }
    // What has the keyboard: the active editor's window when a field edits.
    QWidget* Focus() const { return QApplication::focusWidget(); }
    C_Item* ActiveItem() const {
        C_ItemColumn* f = view->GetActiveField();
        return f ? f->GetItem() : nullptr;
    }

    void TearDown() override {
        view.reset();
        ViewTest::TearDown();
    }

    std::unique_ptr<C_FormFillView> view;
};
